import { readPictureSizes, type MapDocument, type MapNode } from '../document';
import { lookupNodeIcon } from '../editor/core/icons/iconRegistry';
import type { IconNodeElement } from '../editor/core/icons/iconModule';
import { connectorPath, laidOutChildren, layoutTree, measureTextWidth, nodeGeometry, nodeInsetX, nodeParts, type LayoutBox } from '../editor/core/layout';
import { previewLabel } from './previewStats';

export type PreviewTheme = 'dark' | 'light';

const ACCENT = '#7C3AED';
const NOTE_COLOR = '#f59e0b';
const DONE_COLOR = '#22c55e';
const FONT = 'ui-sans-serif, system-ui, sans-serif';
const MAX_TAGS = 4;
const MAX_ICONS = 4;

interface PreviewPalette {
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

const XML_ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };
export const escapeXml = (value: unknown) => String(value).replace(/[&<>"']/g, (c) => XML_ESCAPES[c]);

/** Two decimals are finer than a pixel at any preview size, and keep the text short. */
const n = (value: number) => Math.round(value * 100) / 100;

function attributes(values: Record<string, string | number>): string {
  let out = '';
  for (const name in values) out += ` ${name}="${escapeXml(typeof values[name] === 'number' ? n(values[name] as number) : values[name])}"`;
  return out;
}

function iconElements(elements: readonly IconNodeElement[]): string {
  let out = '';
  for (const [tag, attrs, children] of elements) {
    const { key: _key, ...drawn } = attrs;
    out += `<${tag}${attributes(drawn)}>${children ? iconElements(children) : ''}</${tag}>`;
  }
  return out;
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
  const pending: Array<[MapNode, string]> = [[root, root.color || ACCENT]];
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

function drawEdges(out: string[], layout: Map<string, LayoutBox>, root: MapNode, frame: Frame): void {
  const { s, offsetX, offsetY } = frame;
  const colors = edgeColors(root);
  const width = Math.max(1.2, 2 * s);
  for (const parent of layout.values()) {
    for (const child of laidOutChildren(parent.node)) {
      const box = layout.get(child.id);
      if (!box) continue;
      const left = box.x < parent.x;
      const x1 = left ? parent.x : parent.x + parent.w;
      const x2 = left ? box.x + box.w : box.x;
      const d = connectorPath(
        n(x1 * s + offsetX),
        n((parent.y + parent.h / 2) * s + offsetY),
        n(x2 * s + offsetX),
        n((box.y + box.h / 2) * s + offsetY),
      );
      out.push(`<path${attributes({ d, stroke: colors.get(child) ?? ACCENT, 'stroke-width': width, 'stroke-linecap': 'round', fill: 'none' })}/>`);
    }
  }
}

function drawTags(out: string[], tags: string[], x: number, w: number, tagTop: number, tagBottom: number, s: number, separator: string): void {
  out.push(`<line${attributes({ x1: x + 4 * s, y1: tagBottom, x2: x + w - 4 * s, y2: tagBottom, stroke: separator, 'stroke-width': Math.max(0.35, 0.6 * s) })}/>`);
  const pillH = 11 * s;
  const top = tagTop + 2 * s;
  let start = x + 6 * s;
  for (const tag of tags.slice(0, MAX_TAGS)) {
    if (start > x + w - 18 * s) break;
    const label = previewLabel(tag, 12);
    const pillW = Math.min(w - 12 * s, Math.max(16 * s, (6 + label.length * 4.6) * s));
    out.push(`<rect${attributes({ x: start, y: top, width: pillW, height: pillH, rx: pillH / 2, fill: ACCENT, 'fill-opacity': 0.92 })}/>`);
    out.push(
      `<text${attributes({ x: start + pillW / 2, y: top + pillH / 2, fill: '#ffffff', 'font-size': Math.max(4.5, 7 * s), 'font-weight': 700, 'font-family': FONT, 'text-anchor': 'middle', 'dominant-baseline': 'central' })}>${escapeXml(label)}</text>`,
    );
    start += pillW + 3 * s;
  }
}

function drawIcons(out: string[], icons: unknown[], x: number, centreY: number, s: number, color: string): void {
  const size = 16 * s;
  icons.forEach((name, index) => {
    const left = x + 4 * s + index * 18 * s;
    const top = centreY - size / 2;
    const glyph = lookupNodeIcon(name);
    if (glyph) {
      out.push(
        `<svg${attributes({ x: left, y: top, width: size, height: size, viewBox: '0 0 24 24', fill: 'none', stroke: color, 'stroke-width': 2, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' })}>${iconElements(glyph.iconNode)}</svg>`,
      );
    } else {
      out.push(`<circle${attributes({ cx: left + size / 2, cy: centreY, r: Math.max(1.2, 2.4 * s), fill: 'none', stroke: color, 'stroke-width': Math.max(0.6, 1.1 * s) })}/>`);
    }
  });
}

function drawProgress(out: string[], progress: number, x: number, y: number, h: number, s: number, fill: string, stroke: string, textColor: string): void {
  const r = Math.max(4, 8 * s);
  const cx = x + 4 * s + r;
  const cy = y + h - r - 2 * s;
  if (progress >= 100) {
    out.push(`<circle${attributes({ cx, cy, r, fill: DONE_COLOR })}/>`);
    out.push(
      `<path${attributes({ d: `M ${n(cx - 0.4 * r)} ${n(cy)} l ${n(0.35 * r)} ${n(0.4 * r)} l ${n(0.55 * r)} ${n(-0.6 * r)}`, fill: 'none', stroke: '#ffffff', 'stroke-width': Math.max(0.8, 1.5 * s), 'stroke-linecap': 'round' })}/>`,
    );
    return;
  }
  out.push(`<circle${attributes({ cx, cy, r, fill, stroke, 'stroke-width': Math.max(0.5, s) })}/>`);
  if (progress > 0) {
    const angle = (progress / 100) * 2 * Math.PI;
    const ex = cx + r * Math.sin(angle);
    const ey = cy - r * Math.cos(angle);
    const large = progress > 50 ? 1 : 0;
    out.push(`<path${attributes({ d: `M ${n(cx)} ${n(cy)} L ${n(cx)} ${n(cy - r)} A ${n(r)} ${n(r)} 0 ${large} 1 ${n(ex)} ${n(ey)} Z`, fill: ACCENT })}/>`);
  }
  out.push(
    `<text${attributes({ x: cx, y: cy, fill: textColor, 'font-size': Math.max(4, 7 * s), 'font-family': FONT, 'text-anchor': 'middle', 'dominant-baseline': 'central' })}>${escapeXml(`${progress}%`)}</text>`,
  );
}

// Bold glyphs run about a tenth wider than the regular ones the layout measures.
const BOLD_WIDENING = 1.1;

/**
 * The label is drawn larger and bolder than the layout measured it, so a long one could run out
 * of its box: such a label is drawn narrower to fit.
 */
function labelFit(label: string, fontSize: number, bold: boolean, room: number): Record<string, string | number> {
  const width = measureTextWidth(label, fontSize) * (bold ? BOLD_WIDENING : 1);
  return width > room && room > 0 ? { textLength: room, lengthAdjust: 'spacingAndGlyphs' } : {};
}

function drawNode(out: string[], box: LayoutBox, index: number, frame: Frame, palette: PreviewPalette): void {
  const { s, offsetX, offsetY } = frame;
  const { node, parts } = box;
  const isRoot = node.id === 'root';
  const own = typeof node.color === 'string' && node.color !== '' ? node.color : null;
  const fill = own ?? (isRoot ? ACCENT : palette.nodeFill);
  const stroke = own ?? (isRoot ? ACCENT : palette.nodeStroke);
  const textColor = own || isRoot ? palette.rootText : palette.nodeText;
  const x = box.x * s + offsetX;
  const y = box.y * s + offsetY;
  const w = Math.max(24, box.w * s);
  const h = Math.max(16, box.h * s);
  const geometry = nodeGeometry(box, parts);
  const sy = (value: number) => value * s + offsetY;

  out.push(`<g>`);
  out.push(`<rect${attributes({ x, y, width: w, height: h, rx: (isRoot ? 18 : 8) * s, fill, stroke, 'stroke-width': Math.max(0.8, s) })}/>`);
  if (parts.tagCount > 0) {
    drawTags(out, parts.tags, x, w, sy(geometry.tagTopY), sy(geometry.tagBottomY), s, own ? '#ffffff22' : stroke);
  }
  if (parts.image) {
    const clipId = `preview-picture-${index}`;
    const imageW = parts.image.w * s;
    const imageH = parts.image.h * s;
    const imageX = x + (w - imageW) / 2;
    const imageY = sy(geometry.imageY);
    out.push(
      `<clipPath id="${clipId}"><rect${attributes({ x: imageX, y: imageY, width: imageW, height: imageH, rx: Math.max(1, 5 * s) })}/></clipPath>`,
      `<image${attributes({ href: parts.image.thumb, x: imageX, y: imageY, width: imageW, height: imageH, preserveAspectRatio: 'xMidYMid slice', 'clip-path': `url(#${clipId})` })}/>`,
    );
  }
  const icons = Array.isArray(node.icons) ? node.icons.slice(0, MAX_ICONS) : [];
  const centreY = sy(geometry.centreY);
  drawIcons(out, icons, x, centreY, s, textColor);
  const label = previewLabel(node.text, isRoot ? 22 : 18);
  const fontSize = isRoot ? Math.max(8, 15 * s) : Math.max(7, 13 * s);
  out.push(
    `<text${attributes({
      x: x + w / 2 + (icons.length * 18 * s) / 4,
      y: centreY,
      fill: textColor,
      'font-size': fontSize,
      'font-weight': isRoot ? 700 : 500,
      'font-family': FONT,
      'text-anchor': 'middle',
      'dominant-baseline': 'central',
      ...labelFit(label, fontSize, isRoot, w - 2 * nodeInsetX * s - icons.length * 18 * s),
    })}>${escapeXml(label)}</text>`,
  );
  if (parts.hasNote) {
    const r = Math.max(2, 3.5 * s);
    out.push(`<circle${attributes({ cx: x + w - r - 2 * s, cy: sy(geometry.metaCentreY), r, fill: NOTE_COLOR })}/>`);
  }
  if (parts.attachmentCount > 0) {
    const hr = Math.max(1.5, 2.8 * s);
    const cx = x + w - hr - 2 * s;
    const cy = y + (parts.hasNote ? 17 * s : 3 * s) + hr;
    out.push(`<circle${attributes({ cx, cy, r: hr + 1.5 * s, fill: palette.nodeStroke })}/>`);
    out.push(
      `<text${attributes({ x: cx, y: cy, fill: palette.nodeText, 'font-size': Math.max(4, 7 * s), 'text-anchor': 'middle', 'dominant-baseline': 'central' })}>📎</text>`,
    );
  }
  if (typeof node.progress === 'number' && node.progress >= 0) drawProgress(out, node.progress, x, y, h, s, fill, stroke, textColor);
  out.push(`</g>`);
}

/** A picture of the map's laid-out tree (folded subtrees left out), scaled to fill width × height less a 20 px margin. */
export function renderPreviewSvg(document: MapDocument, theme: PreviewTheme, width: number, height: number): string {
  const palette = previewPalettes[theme];
  const sizes = readPictureSizes(document.image_sizes);
  const layout = layoutTree(document.root, 0, 0, (node) => nodeParts(node, { imageSizes: sizes }));
  const frame = frameOf(layout.values(), width, height);
  const out: string[] = [
    `<svg xmlns="http://www.w3.org/2000/svg"${attributes({ width, height, viewBox: `0 0 ${width} ${height}` })}>`,
    `<defs><pattern id="preview-dots" width="24" height="24" patternUnits="userSpaceOnUse"><circle cx="2" cy="2" r="1"${attributes({ fill: palette.dots })}/></pattern></defs>`,
    `<rect${attributes({ width, height, fill: palette.canvas })}/>`,
    `<rect${attributes({ width, height, fill: 'url(#preview-dots)' })}/>`,
  ];
  drawEdges(out, layout, document.root, frame);
  let index = 0;
  for (const box of layout.values()) drawNode(out, box, index++, frame, palette);
  out.push('</svg>');
  return out.join('');
}
