import type { Point } from '../../../document';
import type { LayoutBox } from '../layout';

/** Canvas units a pressed node must travel on either axis before it moves. */
export const DRAG_THRESHOLD = 4;
/** Largest distance from a box centre at which a dragged node finds its new parent. */
export const DROP_RADIUS = 40;

export function exceedsDragThreshold(screenDx: number, screenDy: number, zoom: number): boolean {
  return Math.abs(screenDx / zoom) > DRAG_THRESHOLD || Math.abs(screenDy / zoom) > DRAG_THRESHOLD;
}

function centreOf(box: LayoutBox): Point {
  return { x: box.x + box.w / 2, y: box.y + box.h / 2 };
}

/**
 * The first box in layout order (descendants before their node), other than
 * the dragged one, whose centre is less than 40 units from the point.
 */
export function dropTargetNear(boxes: Iterable<LayoutBox>, draggedId: string, point: Point): string | null {
  for (const box of boxes) {
    if (box.node.id === draggedId) continue;
    const centre = centreOf(box);
    if (Math.hypot(centre.x - point.x, centre.y - point.y) < DROP_RADIUS) return box.node.id;
  }
  return null;
}

/** Ids of the boxes whose centre lies inside the rectangle spanned by the corners, edges included. */
export function marqueeSelection(boxes: Iterable<LayoutBox>, a: Point, b: Point): string[] {
  const left = Math.min(a.x, b.x);
  const right = Math.max(a.x, b.x);
  const top = Math.min(a.y, b.y);
  const bottom = Math.max(a.y, b.y);
  const ids: string[] = [];
  for (const box of boxes) {
    const { x, y } = centreOf(box);
    if (x >= left && x <= right && y >= top && y <= bottom) ids.push(box.node.id);
  }
  return ids;
}
