import { CAPTION_HEIGHT } from './boardDocument';
import type { BoardCard, BoardImage, BoardPdf } from './boardItems';
import { cardFill, SELECTION_BLUE } from './boardPalette';
import { drawFrameShadow, type Shadow } from './boardShadowSprites';
import { fitText, wrapBody } from './boardText';

// Below these zooms an item covers only a few screen pixels: blurred shadows and text would
// cost most of a frame on a large board and show nothing a reader could see.
export const SHADOW_MIN_ZOOM = 0.25;
export const TEXT_MIN_ZOOM = 0.2;
/** Screen pixels beyond an item's frame that its shadow, selection glow or pin may paint. */
export const ITEM_PAINT_REACH = 64;
/** The same from far away, where items have no shadow or glow: the selection outline and smoothing. */
const FAR_ITEM_PAINT_REACH = 6;

/** Screen pixels beyond an item's frame that drawing it at the zoom may paint. */
export const itemPaintReach = (zoom: number) => (zoom >= SHADOW_MIN_ZOOM ? ITEM_PAINT_REACH : FAR_ITEM_PAINT_REACH);

const TITLE_FONT = 'bold 12px system-ui,-apple-system,sans-serif';
const BODY_FONT = '11px system-ui,-apple-system,sans-serif';
const CAPTION_FONT = '10px system-ui,sans-serif';

/** A rounded rectangle path; the radius never exceeds half the width or height. */
export function roundRectPath(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number) {
  const radius = Math.max(0, Math.min(r, w / 2, h / 2));
  ctx.beginPath();
  ctx.moveTo(x + radius, y);
  ctx.arcTo(x + w, y, x + w, y + h, radius);
  ctx.arcTo(x + w, y + h, x, y + h, radius);
  ctx.arcTo(x, y + h, x, y, radius);
  ctx.arcTo(x, y, x + w, y, radius);
  ctx.closePath();
}

function frame(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, radius: number, fill: string, shadow: Shadow | null) {
  const shadowDrawn = !shadow || drawFrameShadow(ctx, x, y, w, h, radius, shadow);
  ctx.save();
  if (!shadowDrawn) {
    ctx.shadowColor = shadow.color;
    ctx.shadowBlur = shadow.blur;
    ctx.shadowOffsetX = shadow.dx;
    ctx.shadowOffsetY = shadow.dy;
  }
  ctx.fillStyle = fill;
  roundRectPath(ctx, x, y, w, h, radius);
  ctx.fill();
  ctx.restore();
}

function selectionOutline(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, radius: number) {
  ctx.save();
  ctx.strokeStyle = SELECTION_BLUE;
  ctx.lineWidth = 2;
  ctx.shadowColor = 'rgba(96,165,250,0.6)';
  ctx.shadowBlur = 10;
  roundRectPath(ctx, x - 2, y - 2, w + 4, h + 4, radius);
  ctx.stroke();
  ctx.restore();
}

function pin(ctx: CanvasRenderingContext2D, x: number, y: number, color: string, zoom: number) {
  ctx.save();
  if (zoom >= SHADOW_MIN_ZOOM) {
    ctx.shadowColor = 'rgba(0,0,0,0.5)';
    ctx.shadowBlur = 5;
  }
  ctx.fillStyle = color;
  ctx.beginPath();
  ctx.arc(x, y, 6, 0, Math.PI * 2);
  ctx.fill();
  ctx.restore();
  ctx.fillStyle = 'rgba(255,255,255,0.35)';
  ctx.beginPath();
  ctx.arc(x - 2, y - 2, 2.2, 0, Math.PI * 2);
  ctx.fill();
}

export function drawCard(ctx: CanvasRenderingContext2D, card: BoardCard, zoom: number) {
  const { x, y, width: w, height: h } = card;
  const detailed = zoom >= SHADOW_MIN_ZOOM;
  frame(ctx, x, y, w, h, 10, cardFill(card.color), detailed ? { color: 'rgba(0,0,0,0.55)', blur: card.selected ? 22 : 14, dx: 2, dy: 5 } : null);
  // The header band, rounded at the top corners only.
  ctx.fillStyle = 'rgba(0,0,0,0.09)';
  ctx.beginPath();
  ctx.moveTo(x, y + 34);
  ctx.lineTo(x, y + 10);
  ctx.arcTo(x, y, x + 10, y, 10);
  ctx.lineTo(x + w - 10, y);
  ctx.arcTo(x + w, y, x + w, y + 10, 10);
  ctx.lineTo(x + w, y + 34);
  ctx.closePath();
  ctx.fill();
  if (zoom >= TEXT_MIN_ZOOM) drawCardText(ctx, card);
  if (card.selected) selectionOutline(ctx, x, y, w, h, 12);
  pin(ctx, x + w / 2, y + 5, card.pinColor, zoom);
}

function drawCardText(ctx: CanvasRenderingContext2D, card: BoardCard) {
  let layout = card.textLayout;
  if (!layout || layout.title !== card.title || layout.body !== card.body) {
    ctx.font = TITLE_FONT;
    const fittedTitle = fitText(ctx, card.title, 210);
    ctx.font = BODY_FONT;
    layout = { title: card.title, body: card.body, fittedTitle, lines: wrapBody(ctx, card.body, 214) };
    card.textLayout = layout;
  }
  ctx.textAlign = 'left';
  ctx.textBaseline = 'middle';
  ctx.font = TITLE_FONT;
  ctx.fillStyle = '#1a1a1a';
  ctx.fillText(layout.fittedTitle, card.x + 13, card.y + 18);
  ctx.font = BODY_FONT;
  ctx.fillStyle = '#3a3535';
  ctx.textBaseline = 'top';
  layout.lines.forEach((line, index) => ctx.fillText(line, card.x + 13, card.y + 43 + index * 15));
}

function drawPictureArea(ctx: CanvasRenderingContext2D, item: BoardImage | BoardPdf, placeholder: () => void) {
  const ax = item.x + 8;
  const ay = item.y + 8;
  const aw = item.pictureWidth - 16;
  const ah = item.pictureHeight - 8;
  ctx.save();
  ctx.beginPath();
  ctx.rect(ax, ay, aw, ah);
  ctx.clip();
  if (item.img) ctx.drawImage(item.img, ax, ay, aw, ah);
  else placeholder();
  ctx.restore();
}

function drawCaption(ctx: CanvasRenderingContext2D, item: BoardImage | BoardPdf, fallback: string) {
  ctx.font = CAPTION_FONT;
  ctx.fillStyle = '#1a1a1a';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(fitText(ctx, item.label || fallback, item.pictureWidth - 16), item.x + item.pictureWidth / 2, item.y + item.pictureHeight + CAPTION_HEIGHT / 2);
}

function glyph(ctx: CanvasRenderingContext2D, item: BoardImage | BoardPdf, fill: string, text: string, font: string, color: string) {
  const ax = item.x + 8;
  const ay = item.y + 8;
  ctx.fillStyle = fill;
  ctx.fillRect(ax, ay, item.pictureWidth - 16, item.pictureHeight - 8);
  ctx.font = font;
  ctx.fillStyle = color;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(text, ax + (item.pictureWidth - 16) / 2, ay + (item.pictureHeight - 8) / 2);
}

function mediaShadow(item: BoardImage | BoardPdf, zoom: number): Shadow | null {
  return zoom >= SHADOW_MIN_ZOOM ? { color: 'rgba(0,0,0,0.65)', blur: item.selected ? 24 : 16, dx: 3, dy: 6 } : null;
}

export function drawImageItem(ctx: CanvasRenderingContext2D, item: BoardImage, zoom: number) {
  const { x, y, width: w, height: h } = item;
  frame(ctx, x, y, w, h, 4, '#f0ece0', mediaShadow(item, zoom));
  drawPictureArea(ctx, item, () => glyph(ctx, item, '#4b5563', '📷', '32px system-ui', 'rgba(255,255,255,0.3)'));
  if (zoom >= TEXT_MIN_ZOOM) drawCaption(ctx, item, 'Evidence');
  if (item.selected) selectionOutline(ctx, x, y, w, h, 6);
  pin(ctx, x + w / 2, y + 5, item.pinColor, zoom);
}

/** The badge's words: the page count when it is known. */
export const pdfBadgeText = (pageCount: number) => (pageCount > 0 ? `PDF ${pageCount}p` : 'PDF');

export function drawPdfItem(ctx: CanvasRenderingContext2D, item: BoardPdf, zoom: number) {
  const { x, y, width: w, height: h } = item;
  frame(ctx, x, y, w, h, 4, '#fdf6f0', mediaShadow(item, zoom));
  drawPictureArea(ctx, item, () => glyph(ctx, item, '#e8e0d8', '📄', '36px system-ui', '#b0522a'));
  const badgeRight = x + w - 10;
  ctx.fillStyle = '#b0522a';
  roundRectPath(ctx, badgeRight - 36, y + 10, 36, 16, 3);
  ctx.fill();
  if (zoom >= TEXT_MIN_ZOOM) {
    ctx.font = 'bold 9px system-ui,sans-serif';
    ctx.fillStyle = '#ffffff';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(pdfBadgeText(item.pageCount), badgeRight - 18, y + 18);
    drawCaption(ctx, item, 'Document');
  }
  if (item.selected) selectionOutline(ctx, x, y, w, h, 6);
  pin(ctx, x + w / 2, y + 5, item.pinColor, zoom);
}
