import type { BoardConnection } from './BoardConnection';
import { CAPTION_HEIGHT } from './boardDocument';
import { stringControls } from './boardGeometry';
import type { BoardItem } from './boardItems';
import { cardFill, SELECTION_BLUE, stringStroke } from './boardPalette';
import { addRoundRect, LABEL_BOX_FILL, labelBoxWidth, labelFont, labelFontSize } from './boardStringLabel';

// From far away a board is hundreds of small shapes. Drawn one by one, each costs the
// rasteriser a pass of its own; here they are gathered into one path per colour, so a
// frame of a thousand cards and strings is a handful of fills and strokes.

/**
 * The values grouped by key, the groups in the keys' order rather than in the order they first
 * appear: a part of the world drawn alone (a tile, an edited region) then stacks the groups as
 * the whole does.
 */
function groupBy<T>(values: readonly T[], key: (value: T) => string): [string, T[]][] {
  const groups = new Map<string, T[]>();
  for (const value of values) {
    const name = key(value);
    const group = groups.get(name);
    if (group) group.push(value);
    else groups.set(name, [value]);
  }
  return [...groups].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
}

const frameFill = (item: BoardItem) => (item.type === 'card' ? cardFill(item.color) : item.type === 'image' ? '#f0ece0' : '#fdf6f0');

/** Items as plain frames with their header bands, pictures and pins; no shadows or text. */
export function drawFarItems(ctx: CanvasRenderingContext2D, items: readonly BoardItem[]) {
  for (const [fill, group] of groupBy(items, frameFill)) {
    ctx.beginPath();
    for (const item of group) ctx.rect(item.x, item.y, item.width, item.height);
    ctx.fillStyle = fill;
    ctx.fill();
  }
  ctx.beginPath();
  for (const item of items) if (item.type === 'card') ctx.rect(item.x, item.y, item.width, 34);
  ctx.fillStyle = 'rgba(0,0,0,0.09)';
  ctx.fill();
  const placeholders: BoardItem[] = [];
  for (const item of items) {
    if (item.type === 'card') continue;
    const area = [item.x + 8, item.y + 8, item.pictureWidth - 16, item.pictureHeight - 8] as const;
    if (item.img) ctx.drawImage(item.img, ...area);
    else placeholders.push(item);
  }
  for (const [fill, group] of groupBy(placeholders, (item) => (item.type === 'image' ? '#4b5563' : '#e8e0d8'))) {
    ctx.beginPath();
    for (const item of group) ctx.rect(item.x + 8, item.y + 8, item.width - 16, item.height - CAPTION_HEIGHT - 8);
    ctx.fillStyle = fill;
    ctx.fill();
  }
  for (const [colour, group] of groupBy(items, (item) => item.pinColor)) {
    ctx.beginPath();
    for (const item of group) {
      const pin = item.pinAnchor();
      ctx.moveTo(pin.x + 6, pin.y);
      ctx.arc(pin.x, pin.y, 6, 0, Math.PI * 2);
    }
    ctx.fillStyle = colour;
    ctx.fill();
  }
  const selected = items.filter((item) => item.selected);
  if (selected.length > 0) {
    ctx.beginPath();
    for (const item of selected) ctx.rect(item.x - 2, item.y - 2, item.width + 4, item.height + 4);
    ctx.strokeStyle = SELECTION_BLUE;
    ctx.lineWidth = 2 / devicePixelsPerUnit(ctx);
    ctx.stroke();
  }
}

/** Screen pixels per world unit of the context's current transform. */
const devicePixelsPerUnit = (ctx: CanvasRenderingContext2D) => Math.max(Math.abs(ctx.getTransform().a), 0.0001);

/**
 * Unselected strings as one stroke per colour, each with its arrow head, one device pixel wide:
 * a rasteriser draws such hairlines many times faster than wider strokes. Their labels follow,
 * boxes in one fill and words in one fill per colour.
 */
export function drawFarStrings(ctx: CanvasRenderingContext2D, strings: readonly [BoardConnection, BoardItem, BoardItem][], zoom: number) {
  const arm = 9 / zoom;
  for (const [colour, group] of groupBy(strings, ([connection]) => stringStroke(connection.color))) {
    ctx.beginPath();
    for (const [, source, target] of group) {
      const a = source.pinAnchor();
      const b = target.pinAnchor();
      const [c1, c2] = stringControls(a, b);
      ctx.moveTo(a.x, a.y);
      ctx.bezierCurveTo(c1.x, c1.y, c2.x, c2.y, b.x, b.y);
      const angle = Math.atan2(b.y - c2.y, b.x - c2.x);
      ctx.moveTo(b.x - arm * Math.cos(angle - 0.38), b.y - arm * Math.sin(angle - 0.38));
      ctx.lineTo(b.x, b.y);
      ctx.lineTo(b.x - arm * Math.cos(angle + 0.38), b.y - arm * Math.sin(angle + 0.38));
    }
    ctx.globalAlpha = 0.9;
    ctx.strokeStyle = colour;
    ctx.lineWidth = 1 / devicePixelsPerUnit(ctx);
    ctx.stroke();
    ctx.globalAlpha = 1;
  }
  drawFarLabels(ctx, strings, zoom);
}

function drawFarLabels(ctx: CanvasRenderingContext2D, strings: readonly [BoardConnection, BoardItem, BoardItem][], zoom: number) {
  const labelled = strings.filter(([connection]) => connection.label);
  if (labelled.length === 0) return;
  const size = labelFontSize(zoom);
  const boxes = labelled.map(([connection, source, target]) => ({ connection, at: connection.midPoint(source, target), width: labelBoxWidth(ctx, connection.label, zoom) }));
  ctx.beginPath();
  for (const { at, width } of boxes) {
    const height = 1.6 * size;
    addRoundRect(ctx, at.x - width / 2, at.y - height / 2, width, height, 3 / zoom);
  }
  ctx.fillStyle = LABEL_BOX_FILL;
  ctx.fill();
  ctx.font = labelFont(zoom);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  for (const [colour, group] of groupBy(boxes, ({ connection }) => stringStroke(connection.color))) {
    ctx.fillStyle = colour;
    for (const { connection, at } of group) ctx.fillText(connection.label, at.x, at.y);
  }
}
