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

/** The point at `t` on the cubic curve from `a` to `b` with controls `c1`, `c2`. */
function curvePoint(a: Point, c1: Point, c2: Point, b: Point, t: number): Point {
  const u = 1 - t;
  return {
    x: u * u * u * a.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * b.x,
    y: u * u * u * a.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * b.y,
  };
}

/**
 * Boxes around a chain of short chords along the cubic curve from `a` to `b` (controls `c1`,
 * `c2`), each widened by `reach`: together they hold every point within `reach` of the curve.
 */
export function curveChordBoxes(a: Point, c1: Point, c2: Point, b: Point, reach: number): Rect[] {
  const grow = reach + CHORD_SLACK;
  const boxes: Rect[] = [];
  let previous = a;
  for (let i = 1; i <= CURVE_CHORDS; i += 1) {
    const point = curvePoint(a, c1, c2, b, i / CURVE_CHORDS);
    boxes.push({
      left: Math.min(previous.x, point.x) - grow,
      right: Math.max(previous.x, point.x) + grow,
      top: Math.min(previous.y, point.y) - grow,
      bottom: Math.max(previous.y, point.y) + grow,
    });
    previous = point;
  }
  return boxes;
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
