import { useEffect, useRef, useState, type Dispatch, type PointerEvent as ReactPointerEvent, type RefObject, type SetStateAction } from 'react';
import { viewerZoomLimits, zoomAbout, type Offset, type ViewerView } from './viewerGeometry';

interface GestureOptions {
  rootRef: RefObject<HTMLDivElement | null>;
  view: ViewerView;
  setView: Dispatch<SetStateAction<ViewerView>>;
  offsets: ReadonlyMap<string, Offset>;
  setOffsets: Dispatch<SetStateAction<ReadonlyMap<string, Offset>>>;
  onSelect: (id: string) => void;
}

interface Point {
  x: number;
  y: number;
}

type Gesture =
  | { kind: 'pan'; pointerId: number; start: Point; viewAtStart: ViewerView }
  | { kind: 'drag'; pointerId: number; nodeId: string; start: Point; offsetAtStart: Offset }
  | { kind: 'pinch'; startDistance: number; startScale: number };

const distance = (a: Point, b: Point) => Math.hypot(a.x - b.x, a.y - b.y);

/** Pan with one pointer, move a node by dragging it, pinch with two, zoom with the wheel about the pointer. */
export function useViewerGestures({ rootRef, view, setView, offsets, setOffsets, onSelect }: GestureOptions) {
  const pointers = useRef(new Map<number, Point>());
  const gesture = useRef<Gesture | null>(null);
  const latest = useRef({ view, offsets });
  latest.current = { view, offsets };
  const [pressed, setPressed] = useState(false);

  const localPoint = (event: { clientX: number; clientY: number }): Point => {
    const rect = rootRef.current!.getBoundingClientRect();
    return { x: event.clientX - rect.left, y: event.clientY - rect.top };
  };

  // React's wheel listener is passive; zooming must stop the page from scrolling.
  useEffect(() => {
    const element = rootRef.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      const point = localPoint(event);
      const factor = event.deltaY < 0 ? viewerZoomLimits.wheelStep : 1 / viewerZoomLimits.wheelStep;
      setView((current) => zoomAbout(current, current.scale * factor, point.x, point.y));
    };
    element.addEventListener('wheel', onWheel, { passive: false });
    return () => element.removeEventListener('wheel', onWheel);
  });

  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    const target = event.target as Element;
    if (target.closest('[data-viewer-control]')) return;
    const point = localPoint(event);
    pointers.current.set(event.pointerId, point);
    setPressed(true);
    if (pointers.current.size >= 2) {
      const [a, b] = [...pointers.current.values()];
      gesture.current = { kind: 'pinch', startDistance: distance(a, b), startScale: latest.current.view.scale };
      return;
    }
    const nodeId = target.closest('[data-node-id]')?.getAttribute('data-node-id');
    if (nodeId) {
      gesture.current = {
        kind: 'drag',
        pointerId: event.pointerId,
        nodeId,
        start: point,
        offsetAtStart: latest.current.offsets.get(nodeId) ?? { dx: 0, dy: 0 },
      };
      onSelect(nodeId);
    } else {
      gesture.current = { kind: 'pan', pointerId: event.pointerId, start: point, viewAtStart: latest.current.view };
    }
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // A pointer that is already gone cannot be captured; the gesture still follows its moves.
    }
  };

  const onPointerMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (!pointers.current.has(event.pointerId)) return;
    const point = localPoint(event);
    pointers.current.set(event.pointerId, point);
    const current = gesture.current;
    if (!current) return;
    if (current.kind === 'pinch') {
      if (pointers.current.size < 2 || current.startDistance <= 0) return;
      const [a, b] = [...pointers.current.values()];
      const scale = (current.startScale * distance(a, b)) / current.startDistance;
      setView((view) => zoomAbout(view, scale, (a.x + b.x) / 2, (a.y + b.y) / 2));
    } else if (current.kind === 'drag' && current.pointerId === event.pointerId) {
      const scale = latest.current.view.scale;
      const offset = {
        dx: current.offsetAtStart.dx + (point.x - current.start.x) / scale,
        dy: current.offsetAtStart.dy + (point.y - current.start.y) / scale,
      };
      setOffsets((offsets) => new Map(offsets).set(current.nodeId, offset));
    } else if (current.kind === 'pan' && current.pointerId === event.pointerId) {
      setView({
        ...current.viewAtStart,
        x: current.viewAtStart.x + point.x - current.start.x,
        y: current.viewAtStart.y + point.y - current.start.y,
      });
    }
  };

  const onPointerEnd = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (!pointers.current.delete(event.pointerId)) return;
    const current = gesture.current;
    if (current && current.kind !== 'pinch' && current.pointerId === event.pointerId) gesture.current = null;
    if (current?.kind === 'pinch' && pointers.current.size < 2) gesture.current = null;
    if (pointers.current.size === 0) setPressed(false);
  };

  return {
    pressed,
    handlers: { onPointerDown, onPointerMove, onPointerUp: onPointerEnd, onPointerCancel: onPointerEnd },
  };
}
