import type { Point } from './mapTypes';

export const DEFAULT_PAN: Readonly<Point> = Object.freeze({ x: 160, y: 300 });
export const MIN_ZOOM = 0.3;
export const MAX_ZOOM = 3;

export function clampZoom(zoom: number): number {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));
}

function finiteOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/** Pan and zoom of a stored `view_state`; bad or missing values take defaults. */
export function readViewState(viewState: unknown): { pan: Point; zoom: number } {
  const stored = typeof viewState === 'object' && viewState !== null ? (viewState as Record<string, unknown>) : {};
  return {
    pan: { x: finiteOr(stored.pan_x, DEFAULT_PAN.x), y: finiteOr(stored.pan_y, DEFAULT_PAN.y) },
    zoom: clampZoom(finiteOr(stored.zoom, 1)),
  };
}
