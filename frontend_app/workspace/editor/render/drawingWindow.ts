import type { Point } from '../../document';

/** The part of the canvas that is drawn, in canvas units. */
export interface DrawingWindow {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

// Room for what a node draws outside its box: the date badge above, fold buttons at the sides.
const ABOVE_BOX = 40;
const BESIDE_BOX = 20;

/**
 * The viewport widened by one viewport on every side, snapped to half-viewport
 * steps, so that panning changes the drawn set only now and then.
 */
export function drawingWindowAround(pan: Point, zoom: number, width: number, height: number): DrawingWindow {
  const viewWidth = width / zoom;
  const viewHeight = height / zoom;
  const stepX = viewWidth / 2;
  const stepY = viewHeight / 2;
  const left = -pan.x / zoom;
  const top = -pan.y / zoom;
  return {
    left: Math.floor((left - viewWidth) / stepX) * stepX,
    top: Math.floor((top - viewHeight) / stepY) * stepY,
    right: Math.ceil((left + 2 * viewWidth) / stepX) * stepX,
    bottom: Math.ceil((top + 2 * viewHeight) / stepY) * stepY,
  };
}

export function sameWindow(a: DrawingWindow | null, b: DrawingWindow | null): boolean {
  if (a === null || b === null) return a === b;
  return a.left === b.left && a.top === b.top && a.right === b.right && a.bottom === b.bottom;
}

export function boxInWindow(box: { x: number; y: number; w: number; h: number }, window: DrawingWindow): boolean {
  return (
    box.x - BESIDE_BOX <= window.right &&
    box.x + box.w + BESIDE_BOX >= window.left &&
    box.y - ABOVE_BOX <= window.bottom &&
    box.y + box.h >= window.top
  );
}

/**
 * True when nothing of the node's subtree can be drawn in the window: every
 * box of it, and so every connector between them, lies above or below it.
 */
export function subtreeOutsideWindow(box: { subtreeTop: number; subtreeBottom: number }, window: DrawingWindow): boolean {
  return box.subtreeTop - ABOVE_BOX > window.bottom || box.subtreeBottom < window.top;
}

export function segmentInWindow(x1: number, y1: number, x2: number, y2: number, window: DrawingWindow): boolean {
  return (
    Math.min(x1, x2) <= window.right &&
    Math.max(x1, x2) >= window.left &&
    Math.min(y1, y2) <= window.bottom &&
    Math.max(y1, y2) >= window.top
  );
}
