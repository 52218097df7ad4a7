import { clampZoom, type Point } from '../../../document';

export const ZOOM_STEP = 0.15;
export const MIN_PINCH_ZOOM = 0.2;
export const MAX_PINCH_ZOOM = 4;

export interface MapViewValue {
  pan: Point;
  zoom: number;
}

export function applyView(view: MapViewValue): MapViewValue {
  return { pan: { ...view.pan }, zoom: clampZoom(view.zoom) };
}

export function zoomBy(view: MapViewValue, delta: number): MapViewValue {
  return { pan: view.pan, zoom: clampZoom(view.zoom + delta) };
}

export function nudgePan(view: MapViewValue, dx: number, dy: number): MapViewValue {
  if (dx === 0 && dy === 0) return view;
  return { pan: { x: view.pan.x + dx, y: view.pan.y + dy }, zoom: view.zoom };
}

export function pinchZoom(startZoom: number, startDistance: number, distance: number): number {
  const zoom = startDistance > 0 ? (startZoom * distance) / startDistance : startZoom;
  return Math.min(MAX_PINCH_ZOOM, Math.max(MIN_PINCH_ZOOM, zoom));
}

/** Screen point to canvas units: (screen − element corner − pan) / zoom. */
export function toCanvas(view: MapViewValue, x: number, y: number, rect: { left: number; top: number }): Point {
  return { x: (x - rect.left - view.pan.x) / view.zoom, y: (y - rect.top - view.pan.y) / view.zoom };
}
