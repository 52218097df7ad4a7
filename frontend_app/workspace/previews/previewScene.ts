import { readPictureSizes, type MapDocument, type MapNode } from '../document';
import { lookupNodeIcon } from '../editor/core/icons/iconRegistry';
import type { IconNodeElement } from '../editor/core/icons/iconModule';
import { laidOutChildren, layoutTree, measureTextWidth, nodeGeometry, nodeInsetX, nodeParts, type LayoutBox } from '../editor/core/layout';
import { CoverGrid } from './coverGrid';
import { previewLabel } from './previewStats';

export type PreviewTheme = 'dark' | 'light';

export const PREVIEW_ACCENT = '#7C3AED';
export const PREVIEW_FONT = 'ui-sans-serif, system-ui, sans-serif';
const NOTE_COLOR = '#f59e0b';
const DONE_COLOR = '#22c55e';
const MAX_TAGS = 4;
const MAX_ICONS = 4;

export interface PreviewPalette {
  canvas: string;
  dots: string;
  rootText: string;
  nodeFill: string;
  nodeStroke: string;
  nodeText: string;
}

export const previewPalettes: Readonly<Record<PreviewTheme, PreviewPalette>> = {
  dark: { canvas: '#0f172a', dots: 'rgba(148,163,184,0.14)', rootText: '#ffffff', nodeFill: '#1e293b', nodeStroke: '#334155', nodeText: '#e2e8f0' },
  light: { canvas: '#f1f5f9', dots: 'rgba(100,116,139,0.12)', rootText: '#ffffff', nodeFill: '#ffffff', nodeStroke: '#cbd5e1', nodeText: '#1e293b' },
};

/** One drawn element of a preview, in picture coordinates; the SVG writer and the canvas painter share them. */
export type PreviewShape =
  | { kind: 'edge'; x1: number; y1: number; x2: number; y2: number; stroke: string; strokeWidth: number }
  | { kind: 'rect'; x: number; y: number; width: number; height: number; rx: number; fill: string; fillOpacity?: number; stroke?: string; strokeWidth?: number }
  | { kind: 'path'; d: string; fill?: string; stroke?: string; strokeWidth?: number }
  | { kind: 'line'; x1: number; y1: number; x2: number; y2: number; stroke: string; strokeWidth: number }
  | { kind: 'circle'; cx: number; cy: number; r: number; fill?: string; stroke?: string; strokeWidth?: number }
  | { kind: 'text'; x: number; y: number; text: string; fill: string; size: number; weight?: number; fitWidth?: number }
  | { kind: 'image'; href: string; x: number; y: number; width: number; height: number; radius: number }
  | { kind: 'icon'; x: number; y: number; size: number; color: string; elements: readonly IconNodeElement[] };

export interface PreviewScene {
  width: number;
  height: number;
  palette: PreviewPalette;
  edges: PreviewShape[];
  /** One list of shapes per node, in layout order. */
  nodes: PreviewShape[][];
}

interface Frame {
  s: number;
  offsetX: number;
  offsetY: number;
}

function frameOf(layout: Iterable<LayoutBox>, width: number, height: number): Frame {
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const box of layout) {
    minX = Math.min(minX, box.x);
    minY = Math.min(minY, box.y);
    maxX = Math.max(maxX, box.x + box.w);
    maxY = Math.max(maxY, box.y + box.h);
  }
  const boundsW = maxX - minX;
  const boundsH = maxY - minY;
  const s = Math.min((width - 40) / Math.max(1, boundsW), (height - 40) / Math.max(1, boundsH));
  return { s, offsetX: (width - boundsW * s) / 2 - minX * s, offsetY: (height - boundsH * s) / 2 - minY * s };
}

/** The colour of the edge into each laid-out node: its own, else its nearest coloured ancestor's, else the accent. */
function edgeColors(root: MapNode): Map<MapNode, string> {
  const colors = new Map<MapNode, string>();
  const pending: Array<[MapNode, string]> = [[root, root.color || PREVIEW_ACCENT]];
  while (pending.length > 0) {
    const [node, inherited] = pending.pop()!;
    for (const child of laidOutChildren(node)) {
      const color = child.color || inherited;
      colors.set(child, color);
      pending.push([child, color]);
    }
  }
  return colors;
}

/** Two decimals are finer than a pixel at any preview size, and keep the SVG text short. */
const round = (value: number) => Math.round(value * 100) / 100;

/** Edges whose ends fall within the same half pixel draw the same line. */
const edgeKey = (x1: number, y1: number, x2: number, y2: number, stroke: string) =>
  `${Math.round(x1 * 2)} ${Math.round(y1 * 2)} ${Math.round(x2 * 2)} ${Math.round(y2 * 2)} ${stroke}`;

/**
 * One edge per drawn line: in a large map scaled down, hundreds of siblings' edges land on the
 * same pixels, and stroking each again costs the painting most of its time for no visible change.
 */
function edges(layout: Map<string, LayoutBox>, root: MapNode, { s, offsetX, offsetY }: Frame): PreviewShape[] {
  const colors = edgeColors(root);
  const strokeWidth = Math.max(1.2, 2 * s);
  const out: PreviewShape[] = [];
  const drawn = new Set<string>();
  for (const parent of layout.values()) {
    for (const child of laidOutChildren(parent.node)) {
      const box = layout.get(child.id);
      if (!box) continue;
      const left = box.x < parent.x;
      const x1 = left ? parent.x : parent.x + parent.w;
      const x2 = left ? box.x + box.w : box.x;
      const edge = {
        kind: 'edge' as const,
        x1: round(x1 * s + offsetX),
        y1: round((parent.y + parent.h / 2) * s + offsetY),
        x2: round(x2 * s + offsetX),
        y2: round((box.y + box.h / 2) * s + offsetY),
        stroke: colors.get(child) ?? PREVIEW_ACCENT,
        strokeWidth,
      };
      const key = edgeKey(edge.x1, edge.y1, edge.x2, edge.y2, edge.stroke);
      if (drawn.has(key)) continue;
      drawn.add(key);
      out.push(edge);
    }
  }
  return out;
}

function tags(out: PreviewShape[], names: string[], x: number, w: number, tagTop: number, tagBottom: number, s: number, separator: string): void {
  out.push({ kind: 'line', x1: x + 4 * s, y1: tagBottom, x2: x + w - 4 * s, y2: tagBottom, stroke: separator, strokeWidth: Math.max(0.35, 0.6 * s) });
  const pillH = 11 * s;
  const top = tagTop + 2 * s;
  let start = x + 6 * s;
  for (const tag of names.slice(0, MAX_TAGS)) {
    if (start > x + w - 18 * s) break;
    const label = previewLabel(tag, 12);
    const pillW = Math.min(w - 12 * s, Math.max(16 * s, (6 + label.length * 4.6) * s));
    out.push({ kind: 'rect', x: start, y: top, width: pillW, height: pillH, rx: pillH / 2, fill: PREVIEW_ACCENT, fillOpacity: 0.92 });
    out.push({ kind: 'text', x: start + pillW / 2, y: top + pillH / 2, text: label, fill: '#ffffff', size: Math.max(4.5, 7 * s), weight: 700 });
    start += pillW + 3 * s;
  }
}

function icons(out: PreviewShape[], names: unknown[], x: number, centreY: number, s: number, color: string): void {
  const size = 16 * s;
  names.forEach((name, index) => {
    const left = x + 4 * s + index * 18 * s;
    const glyph = lookupNodeIcon(name);
    if (glyph) out.push({ kind: 'icon', x: left, y: centreY - size / 2, size, color, elements: glyph.iconNode });
    else out.push({ kind: 'circle', cx: left + size / 2, cy: centreY, r: Math.max(1.2, 2.4 * s), stroke: color, strokeWidth: Math.max(0.6, 1.1 * s) });
  });
}

function progressMark(out: PreviewShape[], progress: number, x: number, y: number, h: number, s: number, fill: string, stroke: string, textColor: string): void {
  const r = Math.max(4, 8 * s);
  const cx = x + 4 * s + r;
  const cy = y + h - r - 2 * s;
  if (progress >= 100) {
    out.push({ kind: 'circle', cx, cy, r, fill: DONE_COLOR });
    out.push({ kind: 'path', d: `M ${round(cx - 0.4 * r)} ${round(cy)} l ${round(0.35 * r)} ${round(0.4 * r)} l ${round(0.55 * r)} ${round(-0.6 * r)}`, stroke: '#ffffff', strokeWidth: Math.max(0.8, 1.5 * s) });
    return;
  }
  out.push({ kind: 'circle', cx, cy, r, fill, stroke, strokeWidth: Math.max(0.5, s) });
  if (progress > 0) {
    const angle = (progress / 100) * 2 * Math.PI;
    const large = progress > 50 ? 1 : 0;
    const end = `${round(cx + r * Math.sin(angle))} ${round(cy - r * Math.cos(angle))}`;
    out.push({ kind: 'path', d: `M ${round(cx)} ${round(cy)} L ${round(cx)} ${round(cy - r)} A ${round(r)} ${round(r)} 0 ${large} 1 ${end} Z`, fill: PREVIEW_ACCENT });
  }
  out.push({ kind: 'text', x: cx, y: cy, text: `${progress}%`, fill: textColor, size: Math.max(4, 7 * s) });
}

// Bold glyphs run about a tenth wider than the regular ones the layout measures.
const BOLD_WIDENING = 1.1;

/** A label drawn larger and bolder than the layout measured it could leave its box: it is then drawn narrower. */
function fitWidthOf(label: string, fontSize: number, bold: boolean, room: number): number | undefined {
  // No glyph is wider than the font size: most labels need no measuring.
  if (label.length * fontSize <= room) return undefined;
  const width = measureTextWidth(label, fontSize) * (bold ? BOLD_WIDENING : 1);
  return width > room && room > 0 ? room : undefined;
}

const drawnBox = (box: LayoutBox, { s, offsetX, offsetY }: Frame) => ({
  x: box.x * s + offsetX,
  y: box.y * s + offsetY,
  w: Math.max(24, box.w * s),
  h: Math.max(16, box.h * s),
});

const OPAQUE_COLOR = /^#[0-9a-f]{6}$/i;

function nodeShapes(box: LayoutBox, { s, offsetX, offsetY }: Frame, palette: PreviewPalette): PreviewShape[] {
  const { node, parts } = box;
  const out: PreviewShape[] = [];
  const isRoot = node.id === 'root';
  const own = typeof node.color === 'string' && node.color !== '' ? node.color : null;
  const fill = own ?? (isRoot ? PREVIEW_ACCENT : palette.nodeFill);
  const stroke = own ?? (isRoot ? PREVIEW_ACCENT : palette.nodeStroke);
  const textColor = own || isRoot ? palette.rootText : palette.nodeText;
  const { x, y, w, h } = drawnBox(box, { s, offsetX, offsetY });
  const geometry = nodeGeometry(box, parts);
  const sy = (value: number) => value * s + offsetY;

  out.push({ kind: 'rect', x, y, width: w, height: h, rx: (isRoot ? 18 : 8) * s, fill, stroke, strokeWidth: Math.max(0.8, s) });
  if (parts.tagCount > 0) tags(out, parts.tags, x, w, sy(geometry.tagTopY), sy(geometry.tagBottomY), s, own ? '#ffffff22' : stroke);
  if (parts.image) {
    const width = parts.image.w * s;
    out.push({ kind: 'image', href: parts.image.thumb, x: x + (w - width) / 2, y: sy(geometry.imageY), width, height: parts.image.h * s, radius: Math.max(1, 5 * s) });
  }
  const shownIcons = Array.isArray(node.icons) ? node.icons.slice(0, MAX_ICONS) : [];
  const centreY = sy(geometry.centreY);
  icons(out, shownIcons, x, centreY, s, textColor);
  const label = previewLabel(node.text, isRoot ? 22 : 18);
  const size = isRoot ? Math.max(8, 15 * s) : Math.max(7, 13 * s);
  out.push({
    kind: 'text',
    x: x + w / 2 + (shownIcons.length * 18 * s) / 4,
    y: centreY,
    text: label,
    fill: textColor,
    size,
    weight: isRoot ? 700 : 500,
    fitWidth: fitWidthOf(label, size, isRoot, w - 2 * nodeInsetX * s - shownIcons.length * 18 * s),
  });
  if (parts.hasNote) {
    const r = Math.max(2, 3.5 * s);
    out.push({ kind: 'circle', cx: x + w - r - 2 * s, cy: sy(geometry.metaCentreY), r, fill: NOTE_COLOR });
  }
  if (parts.attachmentCount > 0) {
    const hr = Math.max(1.5, 2.8 * s);
    const cx = x + w - hr - 2 * s;
    const cy = y + (parts.hasNote ? 17 * s : 3 * s) + hr;
    out.push({ kind: 'circle', cx, cy, r: hr + 1.5 * s, fill: palette.nodeStroke });
    out.push({ kind: 'text', x: cx, y: cy, text: '📎', fill: palette.nodeText, size: Math.max(4, 7 * s) });
  }
  if (typeof node.progress === 'number' && node.progress >= 0) progressMark(out, node.progress, x, y, h, s, fill, stroke, textColor);
  return out;
}

/** What a preview draws: the map's laid-out tree (folded subtrees left out), scaled to fill the picture less a 20 px margin. */
export function buildPreviewScene(document: MapDocument, theme: PreviewTheme, width: number, height: number): PreviewScene {
  const palette = previewPalettes[theme];
  const sizes = readPictureSizes(document.image_sizes);
  const layout = layoutTree(document.root, 0, 0, (node) => nodeParts(node, { imageSizes: sizes }));
  const frame = frameOf(layout.values(), width, height);
  // Later nodes are drawn over earlier ones; a node wholly under them is left out. A large map's
  // boxes pile up thousands deep in a small picture, and drawing them all costs the browser seconds.
  const boxes = [...layout.values()];
  const cover = new CoverGrid(Math.ceil(width), Math.ceil(height));
  const nodes: PreviewShape[][] = [];
  for (let index = boxes.length - 1; index >= 0; index -= 1) {
    const box = boxes[index];
    const { x, y, w, h } = drawnBox(box, frame);
    // The box with the half of its outline that lies outside it; fill and outline are one opaque colour or two.
    const margin = Math.max(0.8, frame.s) / 2;
    const outline = { x: x - margin, y: y - margin, w: w + 2 * margin, h: h + 2 * margin, r: (box.node.id === 'root' ? 18 : 8) * frame.s + margin };
    if (cover.hides(outline)) continue;
    nodes.push(nodeShapes(box, frame, palette));
    if (OPAQUE_COLOR.test(box.node.color || (box.node.id === 'root' ? PREVIEW_ACCENT : palette.nodeFill))) cover.cover(outline);
  }
  nodes.reverse();
  return { width, height, palette, edges: edges(layout, document.root, frame), nodes };
}
