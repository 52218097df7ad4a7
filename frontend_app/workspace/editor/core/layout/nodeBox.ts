import type { MapNode } from '../../../document';
import {
  lineHeight,
  minBodyHeight,
  minTextWidth,
  nodeInsetX,
  nodeTextFont,
  rootTextFont,
  searchHitTextWeight,
  urlMinWidth,
  vaultLinkFont,
  type TextFont,
} from './layoutConstants';
import { measureTextWidth } from './measureText';
import { nodeParts, type NodeParts } from './nodeParts';

export interface NodeBoxSize {
  w: number;
  h: number;
  lines: string[];
}

/** Placed box of a node, as the layout gives it. */
export interface LayoutBox {
  x: number;
  y: number;
  w: number;
  h: number;
  direction: 'left' | 'right';
  visualTopExtra: number;
  subtreeH: number;
  /** Top of the highest and bottom of the lowest box of the node's laid-out subtree, its own box included. */
  subtreeTop: number;
  subtreeBottom: number;
  node: MapNode;
  parts: NodeParts;
}

export interface NodeGeometry {
  metaCentreY: number;
  tagTopY: number;
  tagBottomY: number;
  imageY: number;
  bodyTopY: number;
  bodyH: number;
  centreY: number;
  textX: number;
  textCentreX: number;
  lineStartY: number;
  footerTopY: number;
}

const otherNodeMeasuredFont: TextFont = { size: nodeTextFont.size, weight: searchHitTextWeight };

/**
 * The font a node's text is measured in: the font it is drawn in at its
 * widest. A search hit turns a node's text bold without a new layout, so
 * every node but the root is measured bold.
 */
export function measuredTextFont(isRoot: boolean): TextFont {
  return isRoot ? rootTextFont : otherNodeMeasuredFont;
}

/** The box of a node; `isRoot` for the node the drawing draws as the root (the laid-out tree's top). */
export function nodeBoxSize(node: MapNode, parts: NodeParts = nodeParts(node), isRoot = false): NodeBoxSize {
  const urlMinimum = parts.urlCount > 0 ? urlMinWidth : 0;
  const linkWidth = parts.link ? measureTextWidth(parts.link.label, vaultLinkFont.size, vaultLinkFont.weight) + 24 : 0;
  const font = measuredTextFont(isRoot);
  let widest = Math.max(linkWidth, urlMinimum);
  for (const line of parts.lines) {
    widest = Math.max(widest, measureTextWidth(line || ' ', font.size, font.weight));
  }
  const textWidth = Math.max(minTextWidth, widest + 2 * nodeInsetX + parts.leftPad);
  const pictureWidth = parts.image ? parts.image.w + 2 * nodeInsetX : 0;
  const bodyHeight = Math.max(minBodyHeight, parts.lines.length * lineHeight + 16);
  return {
    w: Math.max(textWidth, pictureWidth),
    h: bodyHeight + parts.topMetaH + parts.topTagH + parts.imageBandH + parts.footerH,
    lines: parts.lines,
  };
}

type Rect = Pick<LayoutBox, 'x' | 'y' | 'w' | 'h'>;

/** Anchor points inside a placed box, from top to bottom. */
export function nodeGeometry(box: Rect, parts: NodeParts): NodeGeometry {
  const top = parts.topMetaH + parts.topTagH + parts.imageBandH;
  const bodyTopY = box.y + top;
  const bodyH = box.h - top - parts.footerH;
  const tagTopY = box.y + parts.topMetaH;
  const tagBottomY = tagTopY + parts.topTagH;
  const centreY = bodyTopY + bodyH / 2;
  const textX = box.x + nodeInsetX + parts.leftPad;
  return {
    metaCentreY: box.y + parts.topMetaH / 2,
    tagTopY,
    tagBottomY,
    imageY: tagBottomY + 3,
    bodyTopY,
    bodyH,
    centreY,
    textX,
    textCentreX: textX + (box.w - 2 * nodeInsetX - parts.leftPad) / 2,
    lineStartY: centreY - ((parts.lines.length - 1) * lineHeight) / 2,
    footerTopY: bodyTopY + bodyH,
  };
}

/** Where the in-place text editor stands; it grows past the box with the draft. */
export function inlineEditorBox(
  box: Rect,
  geometry: NodeGeometry,
  draft: string,
  fontSize = 14,
): { x: number; y: number; w: number; h: number } {
  const lines = draft.split('\n');
  let widest = 0;
  for (const line of lines) widest = Math.max(widest, measureTextWidth(line, fontSize));
  const w = Math.max(box.w - 4, widest + 2 * nodeInsetX);
  const h = Math.max(geometry.bodyH - 4, lines.length * lineHeight + 16);
  return { x: box.x + box.w / 2 - w / 2, y: geometry.bodyTopY + 2, w, h };
}
