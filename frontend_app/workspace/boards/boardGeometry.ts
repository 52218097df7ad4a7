/** World-space geometry shared by items, strings and the camera. */

import type { BoardCamera } from './BoardEngine';

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export const MAX_SAG = 55;

/** How far a string hangs below the straight line between its pins. */
export function stringSag(a: Point, b: Point): number {
  return Math.min(0.18 * Math.hypot(b.x - a.x, b.y - a.y), MAX_SAG);
}

/** The cubic curve's control points: a quarter and three quarters of the way, moved down by the sag. */
export function stringControls(a: Point, b: Point): [Point, Point] {
  const sag = stringSag(a, b);
  return [
    { x: a.x + (b.x - a.x) * 0.25, y: a.y + (b.y - a.y) * 0.25 + sag },
    { x: a.x + (b.x - a.x) * 0.75, y: a.y + (b.y - a.y) * 0.75 + sag },
  ];
}

/** Where a string's label sits: midway between the pins, moved down by 0.55 of the sag. */
export function stringLabelPoint(a: Point, b: Point): Point {
  return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 + 0.55 * stringSag(a, b) };
}

/** Chords a string is cut into to tell what it passes near. */
const CURVE_CHORDS = 16;
/** How far (world units) a string's curve can stray from those chords: under a unit for any sag up to 55. */
const CHORD_SLACK = 1;

/**
 * Boxes around a chain of short chords along the cubic curve from `a` to `b` (controls `c1`,
 * `c2`), each widened by `reach`, as left, top, right and bottom in turn: together they hold
 * every point within `reach` of the curve. Flat numbers, since a board works them out for
 * hundreds of strings in the frame that first draws a picture of it.
 */
export function curveChordBoxes(a: Point, c1: Point, c2: Point, b: Point, reach: number): Float64Array {
  const grow = reach + CHORD_SLACK;
  const boxes = new Float64Array(4 * CURVE_CHORDS);
  let previousX = a.x;
  let previousY = a.y;
  for (let i = 1; i <= CURVE_CHORDS; i += 1) {
    const t = i / CURVE_CHORDS;
    const u = 1 - t;
    const x = u * u * u * a.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * b.x;
    const y = u * u * u * a.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * b.y;
    const at = 4 * (i - 1);
    boxes[at] = Math.min(previousX, x) - grow;
    boxes[at + 1] = Math.min(previousY, y) - grow;
    boxes[at + 2] = Math.max(previousX, x) + grow;
    boxes[at + 3] = Math.max(previousY, y) + grow;
    previousX = x;
    previousY = y;
  }
  return boxes;
}

/** Whether any of `boxes` (as `curveChordBoxes` answers them) overlaps the rectangle, edges included. */
export function anyBoxOverlaps(boxes: Float64Array, rect: Rect): boolean {
  for (let at = 0; at < boxes.length; at += 4) {
    if ((boxes[at] as number) <= rect.right && (boxes[at + 2] as number) >= rect.left && (boxes[at + 1] as number) <= rect.bottom && (boxes[at + 3] as number) >= rect.top) return true;
  }
  return false;
}

export const rectsOverlap = (a: Rect, b: Rect) => a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;

export const clamp = (low: number, high: number, value: number) => Math.max(low, Math.min(high, value));

/** The overlap of two rectangles, or null where they do not overlap. */
export function rectIntersection(a: Rect, b: Rect): Rect | null {
  const rect = { left: Math.max(a.left, b.left), top: Math.max(a.top, b.top), right: Math.min(a.right, b.right), bottom: Math.min(a.bottom, b.bottom) };
  return rect.left < rect.right && rect.top < rect.bottom ? rect : null;
}

/** The world rectangle under a screen rectangle widened by `margin` on each side. */
export function worldRect(camera: BoardCamera, width: number, height: number, margin: number): Rect {
  return {
    left: (-margin - camera.x) / camera.zoom,
    top: (-margin - camera.y) / camera.zoom,
    right: (width + margin - camera.x) / camera.zoom,
    bottom: (height + margin - camera.y) / camera.zoom,
  };
}
