import { useCallback, useMemo, useRef, useState } from 'react';
import { readViewState, type Point } from '../../../document';
import { applyView as clampedView, nudgePan as nudged, pinchZoom, toCanvas as screenToCanvas, zoomBy as zoomed, type MapViewValue } from './mapView';

const distance = (a: Point, b: Point) => Math.hypot(a.x - b.x, a.y - b.y);

/** Pan and zoom of the canvas, started from a stored `view_state`, with pan and pinch gestures. */
export function useMapView(viewState: unknown) {
  const [view, setView] = useState<MapViewValue>(() => readViewState(viewState));
  const latest = useRef(view);
  const panFrom = useRef<Point | null>(null);
  const pinch = useRef<{ distance: number; zoom: number } | null>(null);

  const update = useCallback((next: MapViewValue) => {
    if (next === latest.current) return;
    latest.current = next;
    setView(next);
  }, []);

  const applyView = useCallback((next: MapViewValue) => update(clampedView(next)), [update]);
  const zoomBy = useCallback((delta: number) => update(zoomed(latest.current, delta)), [update]);
  const nudgePan = useCallback((dx: number, dy: number) => update(nudged(latest.current, dx, dy)), [update]);

  const beginPan = useCallback((x: number, y: number) => {
    panFrom.current = { x, y };
  }, []);
  const continuePan = useCallback(
    (x: number, y: number) => {
      const from = panFrom.current;
      if (!from) return false;
      panFrom.current = { x, y };
      update(nudged(latest.current, x - from.x, y - from.y));
      return true;
    },
    [update],
  );
  const endPan = useCallback(() => {
    panFrom.current = null;
  }, []);
  const isPanning = useCallback(() => panFrom.current !== null, []);

  const beginPinch = useCallback((a: Point, b: Point) => {
    panFrom.current = null;
    pinch.current = { distance: distance(a, b), zoom: latest.current.zoom };
  }, []);
  const continuePinch = useCallback(
    (a: Point, b: Point) => {
      const start = pinch.current;
      if (!start) return false;
      update({ pan: latest.current.pan, zoom: pinchZoom(start.zoom, start.distance, distance(a, b)) });
      return true;
    },
    [update],
  );
  const endGesture = useCallback(() => {
    panFrom.current = null;
    pinch.current = null;
  }, []);

  const toCanvas = useCallback(
    (x: number, y: number, rect: { left: number; top: number }) => screenToCanvas(latest.current, x, y, rect),
    [],
  );

  // The same object until the view moves, so handlers built on it stay the same too.
  return useMemo(
    () => ({
      pan: view.pan,
      zoom: view.zoom,
      applyView,
      zoomBy,
      nudgePan,
      beginPan,
      continuePan,
      endPan,
      isPanning,
      beginPinch,
      continuePinch,
      endGesture,
      toCanvas,
    }),
    [view, applyView, zoomBy, nudgePan, beginPan, continuePan, endPan, isPanning, beginPinch, continuePinch, endGesture, toCanvas],
  );
}
