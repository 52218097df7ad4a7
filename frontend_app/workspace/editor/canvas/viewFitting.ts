import { clampZoom, type Point } from '../../document';
import type { LayoutBox } from '../core/layout';

const FIT_PADDING = 60;
const MAX_FIT_ZOOM = 2;
const PAN_MARGIN = 60;
const PAN_MARGIN_TOP = 120;

/** Pan and zoom that frame every given box in an area of width × height, or null without boxes. */
export function fitView(boxes: readonly LayoutBox[], width: number, height: number): { pan: Point; zoom: number } | null {
  if (boxes.length === 0) return null;
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const box of boxes) {
    left = Math.min(left, box.x);
    top = Math.min(top, box.y);
    right = Math.max(right, box.x + box.w);
    bottom = Math.max(bottom, box.y + box.h);
  }
  const boxWidth = right - left || 1;
  const boxHeight = bottom - top || 1;
  const zoom = clampZoom(Math.min((width - 2 * FIT_PADDING) / boxWidth, (height - 2 * FIT_PADDING) / boxHeight, MAX_FIT_ZOOM));
  return { pan: { x: FIT_PADDING - left * zoom, y: FIT_PADDING - top * zoom }, zoom };
}

/** How far the map must move so that the box is inside the margins of the area; (0, 0) when it is. */
export function panToShow(box: LayoutBox, pan: Point, zoom: number, width: number, height: number): Point {
  const left = pan.x + box.x * zoom;
  const right = pan.x + (box.x + box.w) * zoom;
  const top = pan.y + box.y * zoom;
  const bottom = pan.y + (box.y + box.h) * zoom;
  let dx = 0;
  let dy = 0;
  if (left < PAN_MARGIN) dx = PAN_MARGIN - left;
  else if (right > width - PAN_MARGIN) dx = width - PAN_MARGIN - right;
  if (top < PAN_MARGIN_TOP) dy = PAN_MARGIN_TOP - top;
  else if (bottom > height - PAN_MARGIN) dy = height - PAN_MARGIN - bottom;
  return { x: dx, y: dy };
}
