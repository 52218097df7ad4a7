import { nodeIconPaths } from '../../core/icons';
import {
  footerRowHeight,
  iconPitch,
  lineHeight,
  nodeGeometry,
  nodeTextFont,
  rootTextFont,
  searchHitTextWeight,
  vaultLinkFont,
  type LayoutBox,
  type NodeGeometry,
} from '../../core/layout';
import { countDescendantCheckboxes } from '../../core/tree';
import {
  foldButtons as placedFoldButtons,
  formatBadgeDate,
  NodeFlag,
  nodeVisual,
  paperClipPath,
  pieWedgePath,
  TAG_PILL_HEIGHT,
  tagPills,
  urlRowText,
  VAULT_LINK_FOLDS,
  VAULT_LINK_OUTLINE,
  type NodeVisual,
  type PlacedFoldButton,
} from '../../render';
import type { RootFolds } from '../../core/operations';
import { ACCENT, mapVar, NOTE_DOT_COLOUR, SEARCH_HIT_COLOUR } from '../../render/mapTheme';
import type { PictureColours } from './pictureColours';
import type { PictureText } from './pictureText';

/** Paths made once: the same glyph is stroked on every node that shows it. */
const vaultLinkOutline = lazyPath(VAULT_LINK_OUTLINE);
const vaultLinkFolds = lazyPath(VAULT_LINK_FOLDS);

function lazyPath(d: string): () => Path2D {
  let path: Path2D | null = null;
  return () => (path ??= new Path2D(d));
}

type Context = CanvasRenderingContext2D;

/** What every node of one picture is painted with. */
export interface NodePainter {
  ctx: Context;
  text: PictureText;
  colours: PictureColours;
  /** Canvas pixels per map unit: shadows are given in pixels. */
  scale: number;
  labelColour: (name: string) => string | undefined;
  /** The opened picture of a node, if it has one that opens. */
  picture: (nodeId: string) => HTMLImageElement | undefined;
}

function strokeWith(ctx: Context, colour: string, width: number): void {
  ctx.strokeStyle = colour;
  ctx.lineWidth = width;
  ctx.stroke();
}

/** A stroke with round ends and corners, as the ticks, glyphs and icons are drawn. */
function strokeRound(ctx: Context, colour: string, width: number, paths?: Path2D[]): void {
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  ctx.strokeStyle = colour;
  ctx.lineWidth = width;
  if (paths) for (const path of paths) ctx.stroke(path);
  else ctx.stroke();
  ctx.lineCap = 'butt';
  ctx.lineJoin = 'miter';
}

/** Paints with an element's own opacity on top of its node's (a faded node's). */
function withOpacity(ctx: Context, opacity: number, paint: () => void): void {
  const before = ctx.globalAlpha;
  ctx.globalAlpha = before * opacity;
  paint();
  ctx.globalAlpha = before;
}

function separator(p: NodePainter, box: LayoutBox, y: number, own: string | null, inset: number): void {
  const { ctx } = p;
  ctx.beginPath();
  ctx.moveTo(box.x + inset, y);
  ctx.lineTo(box.x + box.w - inset, y);
  strokeWith(ctx, own ? '#ffffff22' : p.colours.of(mapVar('node-stroke')), 0.5);
}

function dateBadge(p: NodePainter, box: LayoutBox): void {
  const { ctx, colours } = p;
  const middle = box.x + box.w / 2;
  const accent = colours.of(ACCENT);
  ctx.save();
  ctx.translate(middle - 52, box.y - 32);
  ctx.scale(16 / 24, 16 / 24);
  ctx.beginPath();
  ctx.roundRect(3, 4, 18, 18, 2);
  ctx.moveTo(16, 2);
  ctx.lineTo(16, 6);
  ctx.moveTo(8, 2);
  ctx.lineTo(8, 6);
  ctx.moveTo(3, 10);
  ctx.lineTo(21, 10);
  strokeWith(ctx, accent, 2);
  ctx.restore();
  p.text.write(formatBadgeDate(box.node.startDate), middle - 33, box.y - 25, 11, 500, accent);
  p.text.write(formatBadgeDate(box.node.endDate), middle - 33, box.y - 12, 11, 'normal', colours.of(mapVar('statusbar-text')));
}

/** The outline of a node in no chosen state: its fill and its own outline colour. */
function outlineStyle(p: NodePainter, visual: NodeVisual): { fill: string; stroke: string } {
  return { fill: p.colours.of(visual.fill), stroke: p.colours.of(visual.outline) };
}

function nodeOutline(p: NodePainter, box: LayoutBox, visual: NodeVisual, flags: number): void {
  const { ctx, colours } = p;
  const style = outlineStyle(p, visual);
  const selected = (flags & NodeFlag.selected) !== 0;
  const multiSelected = (flags & NodeFlag.multiSelected) !== 0;
  const outline = multiSelected ? 2 : selected ? 2.5 : 1.5;
  if (selected || multiSelected) {
    // A chosen node glows: the glow is cast by the box with its outline, under both.
    const half = outline / 2;
    ctx.save();
    ctx.shadowColor = colours.of(ACCENT);
    ctx.shadowBlur = (multiSelected ? 4 : 6) * p.scale;
    ctx.beginPath();
    ctx.roundRect(box.x - half, box.y - half, box.w + outline, box.h + outline, visual.radius + half);
    ctx.fillStyle = colours.of(ACCENT);
    ctx.fill();
    ctx.restore();
  }
  ctx.beginPath();
  ctx.roundRect(box.x, box.y, box.w, box.h, visual.radius);
  ctx.fillStyle = style.fill;
  ctx.fill();
  if (multiSelected) ctx.setLineDash([5, 3]);
  strokeWith(ctx, selected || multiSelected ? colours.of(ACCENT) : style.stroke, outline);
  if (multiSelected) ctx.setLineDash([]);
}

function metaBand(p: NodePainter, box: LayoutBox, geometry: NodeGeometry, visual: NodeVisual): void {
  const { ctx } = p;
  const { parts } = box;
  separator(p, box, geometry.tagTopY, visual.ownColour, 6);
  const right = box.x + box.w;
  if (parts.attachmentCount > 0) {
    const x = parts.hasNote ? right - 26 : right - 11;
    const y = geometry.metaCentreY;
    const count = parts.attachmentCount;
    const width = count > 1 ? 28 : 18;
    const outline = visual.ownColour ? '#ffffffcc' : '#cbd5e1';
    ctx.beginPath();
    ctx.roundRect(x - width / 2, y - 7, width, 14, 7);
    ctx.fillStyle = visual.ownColour ? 'rgba(15, 23, 42, 0.34)' : 'rgba(15, 23, 42, 0.82)';
    ctx.fill();
    strokeWith(ctx, outline, 1);
    strokeRound(ctx, outline, 1.1, [new Path2D(paperClipPath(x - width / 2, y))]);
    if (count > 1) p.text.write(String(count), x + width / 2 - 6, y + 0.5, 8.5, 700, visual.ownColour ? '#ffffff' : '#f8fafc', 'middle', 'middle');
  }
  if (parts.hasNote) {
    ctx.beginPath();
    ctx.arc(right - 7, geometry.metaCentreY, 5, 0, 2 * Math.PI);
    ctx.fillStyle = NOTE_DOT_COLOUR;
    ctx.fill();
  }
}

function tagBand(p: NodePainter, box: LayoutBox, geometry: NodeGeometry, visual: NodeVisual): void {
  const { ctx } = p;
  separator(p, box, geometry.tagBottomY, visual.ownColour, 6);
  for (const pill of tagPills(box, geometry, box.parts, p.labelColour)) {
    ctx.beginPath();
    ctx.roundRect(pill.x, pill.y, pill.width, TAG_PILL_HEIGHT, 6.5);
    withOpacity(ctx, 0.92, () => {
      ctx.fillStyle = p.colours.of(pill.colour);
      ctx.fill();
    });
    p.text.write(pill.text, pill.x + pill.width / 2, pill.y + 7, 8.5, 700, '#ffffff', 'middle', 'middle');
  }
}

/** The node's picture, covering its frame as the SVG's "slice" does, in rounded corners. */
function picture(p: NodePainter, box: LayoutBox, geometry: NodeGeometry): void {
  const shown = box.parts.image;
  const image = p.picture(box.node.id);
  if (!shown || !image || image.naturalWidth === 0 || image.naturalHeight === 0) return;
  const { ctx } = p;
  const x = box.x + (box.w - shown.w) / 2;
  const y = geometry.imageY;
  ctx.save();
  ctx.beginPath();
  ctx.roundRect(x, y, shown.w, shown.h, 5);
  ctx.clip();
  const cover = Math.max(shown.w / image.naturalWidth, shown.h / image.naturalHeight);
  const w = image.naturalWidth * cover;
  const h = image.naturalHeight * cover;
  ctx.drawImage(image, x + (shown.w - w) / 2, y + (shown.h - h) / 2, w, h);
  ctx.restore();
}

function checkbox(p: NodePainter, x: number, y: number, ticked: boolean, own: string | null): void {
  const { ctx, colours } = p;
  ctx.beginPath();
  ctx.roundRect(x, y - 8, 16, 16, 3);
  if (ticked) {
    ctx.fillStyle = colours.of(ACCENT);
    ctx.fill();
  }
  strokeWith(ctx, ticked ? colours.of(ACCENT) : own ? '#ffffff88' : colours.of(mapVar('node-stroke')), 1.5);
  if (!ticked) return;
  ctx.beginPath();
  ctx.moveTo(x + 4, y);
  ctx.lineTo(x + 7, y + 3);
  ctx.lineTo(x + 12, y - 3);
  strokeRound(ctx, '#ffffff', 2);
}

function icons(p: NodePainter, names: unknown[], x: number, y: number, colour: string): void {
  const { ctx } = p;
  names.forEach((name, index) => {
    const paths = nodeIconPaths(String(name));
    if (!paths) return;
    ctx.save();
    ctx.translate(x + iconPitch * index, y);
    ctx.scale(16 / 24, 16 / 24);
    strokeRound(ctx, colour, 2, paths);
    ctx.restore();
  });
}

function progressPie(p: NodePainter, cx: number, cy: number, percentage: number): void {
  const { ctx, colours } = p;
  const r = 14;
  const value = Number.isFinite(percentage) ? percentage : 0;
  ctx.beginPath();
  ctx.arc(cx, cy, r, 0, 2 * Math.PI);
  if (value >= 100) {
    ctx.fillStyle = '#16a34a';
    ctx.fill();
    ctx.beginPath();
    ctx.moveTo(cx - 4, cy);
    ctx.lineTo(cx - 1, cy + 3);
    ctx.lineTo(cx + 4, cy - 2);
    strokeRound(ctx, '#ffffff', 2);
    return;
  }
  ctx.fillStyle = colours.of(mapVar('node-fill'));
  ctx.fill();
  strokeWith(ctx, colours.of(mapVar('node-stroke')), 1);
  if (value > 0) {
    withOpacity(ctx, 0.8, () => {
      ctx.fillStyle = colours.of(ACCENT);
      ctx.fill(new Path2D(pieWedgePath(cx, cy, r, value)));
    });
  }
  p.text.write(`${value}%`, cx, cy + 1, 11, 'bold', colours.of(mapVar('node-text')), 'middle', 'middle');
}

function content(p: NodePainter, box: LayoutBox, geometry: NodeGeometry, visual: NodeVisual, flags: number): void {
  const { node, parts } = box;
  const renaming = (flags & NodeFlag.renaming) !== 0;
  const textColour = p.colours.of(visual.textColour);
  const rowStart = box.x + 16 + (parts.hasCheckbox ? 22 : 0);
  if (parts.hasCheckbox) checkbox(p, box.x + 16, geometry.centreY, node.checked === true, visual.ownColour);
  if (Array.isArray(node.icons) && node.icons.length > 0 && !renaming) icons(p, node.icons, rowStart, geometry.centreY - 8, textColour);
  if (parts.hasProgress) {
    const pieX = rowStart + 2 + (parts.iconCount > 0 ? iconPitch * parts.iconCount + 2 : 0) + 16;
    progressPie(p, pieX, geometry.centreY, Number(node.progress));
  }
  // The text being renamed is in the page's own editor, which pictures leave out.
  if (!renaming) {
    const font = visual.isRoot ? rootTextFont : nodeTextFont;
    const searchHit = (flags & NodeFlag.searchHit) !== 0;
    const colour = searchHit ? SEARCH_HIT_COLOUR : textColour;
    const weight = searchHit ? searchHitTextWeight : font.weight;
    parts.lines.forEach((line, index) => {
      p.text.write(line, geometry.textCentreX, geometry.lineStartY + lineHeight * index, font.size, weight, colour, 'middle', 'middle');
    });
  }
  if (parts.hasCheckbox && Array.isArray(node.children) && node.children.length > 0) {
    const counts = countDescendantCheckboxes(node);
    if (counts.total > 0) {
      const colour = visual.ownColour ? '#ffffff99' : p.colours.of(mapVar('statusbar-text'));
      p.text.write(`${counts.checked}/${counts.total}`, box.x + box.w - 8, geometry.bodyTopY + geometry.bodyH - 6, 9, 'normal', colour, 'end');
    }
  }
}

function footerRows(p: NodePainter, box: LayoutBox, geometry: NodeGeometry, visual: NodeVisual): void {
  const { ctx } = p;
  const { parts } = box;
  const colour = visual.ownColour ? '#ffffff' : p.colours.of(ACCENT);
  const link = parts.link;
  if (link) {
    separator(p, box, geometry.footerTopY, visual.ownColour, 4);
    ctx.save();
    ctx.translate(box.x + 4, geometry.footerTopY + 5);
    ctx.strokeStyle = colour;
    ctx.lineWidth = 1.1;
    ctx.lineJoin = 'round';
    ctx.stroke(vaultLinkOutline());
    ctx.lineJoin = 'miter';
    ctx.stroke(vaultLinkFolds());
    ctx.restore();
    p.text.write(link.label, box.x + 20, geometry.footerTopY + 10.5, vaultLinkFont.size, vaultLinkFont.weight, colour, 'start', 'middle');
  }
  const urls = Array.isArray(box.node.urls) ? box.node.urls : [];
  urls.forEach((entry, index) => {
    const top = geometry.footerTopY + footerRowHeight * ((link ? 1 : 0) + index);
    separator(p, box, top, visual.ownColour, 4);
    p.text.writeUnderlined(urlRowText(entry), box.x + 8, top + 10.5, 10.5, 600, colour, 'middle');
  });
}

function foldButtonLabels(p: NodePainter, buttons: PlacedFoldButton[]): void {
  const colour = p.colours.of(mapVar('collapse-text'));
  for (const button of buttons) p.text.write(button.label, button.x, button.y - 0.5, 11, 'bold', colour, 'middle', 'middle');
}

/** Fold buttons as one path: filled, outlined, then labelled. */
function foldButtons(p: NodePainter, buttons: PlacedFoldButton[]): void {
  if (buttons.length === 0) return;
  const { ctx, colours } = p;
  ctx.beginPath();
  for (const button of buttons) {
    ctx.moveTo(button.x + 8, button.y);
    ctx.arc(button.x, button.y, 8, 0, 2 * Math.PI);
  }
  ctx.fillStyle = colours.of(mapVar('collapse-fill'));
  ctx.fill();
  strokeWith(ctx, colours.of(mapVar('collapse-stroke')), 1.5);
  foldButtonLabels(p, buttons);
}

const foldButtonsOf = ({ box, depth }: PaintedNode, rootFolds: RootFolds) =>
  placedFoldButtons(box, box.node, depth === 0, rootFolds.left, rootFolds.right);

/** What lies inside a node's box and its date badge above it: everything but its outline and fold buttons. */
function nodeInsides(p: NodePainter, box: LayoutBox, visual: NodeVisual, flags: number): void {
  const geometry = nodeGeometry(box, box.parts);
  if (box.parts.topMetaH > 0) metaBand(p, box, geometry, visual);
  if (box.parts.topTagH > 0) tagBand(p, box, geometry, visual);
  if (box.parts.image) picture(p, box, geometry);
  content(p, box, geometry, visual, flags);
  if (box.parts.footerH > 0) footerRows(p, box, geometry, visual);
}

export interface PaintedNode {
  box: LayoutBox;
  depth: number;
}

/** One node as the editor draws it, from the date badge above it to its fold buttons. */
export function paintNode(p: NodePainter, node: PaintedNode, flags: number, rootFolds: RootFolds): void {
  const { ctx } = p;
  const { box, depth } = node;
  const visual = nodeVisual(box.node, depth);
  const faded = (flags & NodeFlag.faded) !== 0;
  if (faded) ctx.globalAlpha = 0.12;
  if (box.parts.hasDate) dateBadge(p, box);
  nodeOutline(p, box, visual, flags);
  nodeInsides(p, box, visual, flags);
  foldButtons(p, foldButtonsOf(node, rootFolds));
  if (faded) ctx.globalAlpha = 1;
}

/**
 * Nodes that overlap none of each other and are in no chosen state, painted
 * in layers: the outlines as one path per colour, then each node's insides,
 * then the fold buttons as one path. Without overlaps the layers draw what
 * painting the nodes one by one draws, with a few calls instead of thousands.
 */
export function paintSeparateNodes(p: NodePainter, nodes: PaintedNode[], flagsOf: (id: string) => number, rootFolds: RootFolds): void {
  const { ctx } = p;
  const outlines = new Map<string, { fill: string; stroke: string; path: Path2D }>();
  for (const { box, depth } of nodes) {
    const visual = nodeVisual(box.node, depth);
    const style = outlineStyle(p, visual);
    const key = `${style.fill} ${style.stroke}`;
    let outline = outlines.get(key);
    if (!outline) {
      outline = { ...style, path: new Path2D() };
      outlines.set(key, outline);
    }
    outline.path.roundRect(box.x, box.y, box.w, box.h, visual.radius);
  }
  for (const { fill, stroke, path } of outlines.values()) {
    ctx.fillStyle = fill;
    ctx.fill(path);
    ctx.strokeStyle = stroke;
    ctx.lineWidth = 1.5;
    ctx.stroke(path);
  }
  for (const { box, depth } of nodes) {
    if (box.parts.hasDate) dateBadge(p, box);
    nodeInsides(p, box, nodeVisual(box.node, depth), flagsOf(box.node.id));
  }
  foldButtons(p, nodes.flatMap((node) => foldButtonsOf(node, rootFolds)));
}
