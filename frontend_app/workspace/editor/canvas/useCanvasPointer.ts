import { useCallback, useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type RefObject, type TouchEvent as ReactTouchEvent } from 'react';
import type { Point } from '../../document';
import { dropTargetNear, exceedsDragThreshold, marqueeSelection } from '../core/gestures';
import type { LayoutBox, MapLayout } from '../core/layout';
import { shiftNodeGroup, type SceneStore } from '../render';
import type { useMapView } from '../core/view/useMapView';
import { useDoubleTap, useNodeHold } from './timedTaps';

const WHEEL_ZOOM_FACTOR = 0.001;

type MapView = ReturnType<typeof useMapView>;

interface HeldNode {
  id: string;
  start: Point;
  dx: number;
  dy: number;
  moved: boolean;
  /** The nodes shifted on screen while dragging. */
  shifted: string[];
}

/** What the pointer asks of the editor; the editor applies it to its state. */
export interface CanvasPointerActions {
  /** Ids of the multi-selection, in order. */
  multiSelection(): readonly string[];
  clickNode(id: string, toggle: boolean): void;
  doubleClickNode(id: string): void;
  /** A finger held on the node in the touch layout. */
  holdNode(id: string): void;
  contextMenuNode(id: string, at: Point): void;
  clickBackground(): void;
  pressBackground(): void;
  /** Marquee result: the ids inside it, in layout order. */
  marqueeSelect(ids: string[]): void;
  endDrag(drag: { draggedId: string; dropTargetId: string | null; dx: number; dy: number }): void;
}

function nodeIdOf(target: EventTarget | null): string | null {
  const element = target instanceof Element ? target.closest('[data-node]') : null;
  return element?.getAttribute('data-node') ?? null;
}

/**
 * Mouse, wheel and touch on the canvas: select, multi-select, drag a node (on-screen shift only,
 * one map change on release), marquee, pan, zoom and pinch; in the touch layout also the double
 * tap and the long press on a node.
 */
export function useCanvasPointer(
  svgRef: RefObject<SVGSVGElement | null>,
  view: MapView,
  layoutRef: RefObject<MapLayout>,
  reachable: () => LayoutBox[],
  scene: SceneStore,
  actions: CanvasPointerActions,
  mobileLayout: boolean,
) {
  const hold = useNodeHold();
  const isDoubleTap = useDoubleTap();
  const held = useRef<HeldNode | null>(null);
  const marqueeRef = useRef<{ start: Point; end: Point } | null>(null);
  const [marquee, setMarquee] = useState<{ start: Point; end: Point } | null>(null);
  const [grabbing, setGrabbing] = useState(false);

  const canvasPoint = useCallback(
    (x: number, y: number) => view.toCanvas(x, y, svgRef.current?.getBoundingClientRect() ?? { left: 0, top: 0 }),
    [svgRef, view],
  );

  const groupOf = (id: string) => svgRef.current?.querySelector<SVGGElement>(`[data-node="${CSS.escape(id)}"]`) ?? null;

  const onMouseDown = useCallback(
    (event: ReactMouseEvent<SVGSVGElement>) => {
      if (event.button !== 0) return;
      const id = nodeIdOf(event.target);
      if (id) {
        if (scene.get().rename?.id === id) return;
        held.current = { id, start: { x: event.clientX, y: event.clientY }, dx: 0, dy: 0, moved: false, shifted: [] };
        return;
      }
      if (event.shiftKey) {
        event.preventDefault();
        const point = canvasPoint(event.clientX, event.clientY);
        marqueeRef.current = { start: point, end: point };
        setMarquee(marqueeRef.current);
        return;
      }
      view.beginPan(event.clientX, event.clientY);
      setGrabbing(true);
      actions.pressBackground();
    },
    [actions, canvasPoint, scene, view],
  );

  const onMouseMove = useCallback(
    (event: ReactMouseEvent<SVGSVGElement>) => {
      if (marqueeRef.current) {
        marqueeRef.current = { start: marqueeRef.current.start, end: canvasPoint(event.clientX, event.clientY) };
        setMarquee(marqueeRef.current);
        return;
      }
      const drag = held.current;
      if (drag) {
        const screenDx = event.clientX - drag.start.x;
        const screenDy = event.clientY - drag.start.y;
        if (!drag.moved && !exceedsDragThreshold(screenDx, screenDy, view.zoom)) return;
        if (!drag.moved) {
          drag.moved = true;
          drag.shifted = [...new Set([drag.id, ...actions.multiSelection()])];
          scene.set({ dragging: true });
        }
        drag.dx = screenDx / view.zoom;
        drag.dy = screenDy / view.zoom;
        for (const id of drag.shifted) {
          const group = groupOf(id);
          if (group) shiftNodeGroup(group, drag.dx, drag.dy);
        }
        const box = layoutRef.current?.get(drag.id);
        const target =
          box && actions.multiSelection().length <= 1
            ? dropTargetNear(reachable(), drag.id, { x: box.x + drag.dx, y: box.y + drag.dy })
            : null;
        if (scene.get().dropTargetId !== target) scene.set({ dropTargetId: target });
        return;
      }
      view.continuePan(event.clientX, event.clientY);
    },
    [actions, canvasPoint, layoutRef, reachable, scene, view],
  );

  const finish = useCallback(() => {
    const box = marqueeRef.current;
    if (box) {
      marqueeRef.current = null;
      setMarquee(null);
      actions.marqueeSelect(marqueeSelection(reachable(), box.start, box.end));
      return;
    }
    view.endPan();
    setGrabbing(false);
    const drag = held.current;
    held.current = null;
    if (!drag?.moved) return;
    for (const id of drag.shifted) {
      const group = groupOf(id);
      if (group) shiftNodeGroup(group, 0, 0);
    }
    const dropTargetId = scene.get().dropTargetId;
    scene.set({ dragging: false, dropTargetId: null });
    actions.endDrag({ draggedId: drag.id, dropTargetId, dx: drag.dx, dy: drag.dy });
  }, [actions, reachable, scene, view]);

  const onClick = useCallback(
    (event: ReactMouseEvent<SVGSVGElement>) => {
      const id = nodeIdOf(event.target);
      if (!id) {
        actions.clickBackground();
        return;
      }
      const toggle = event.ctrlKey || event.metaKey;
      actions.clickNode(id, toggle);
      // Fingers give no reliable double click: two quick taps on one node stand in for it.
      if (mobileLayout && !toggle && isDoubleTap(id)) actions.doubleClickNode(id);
    },
    [actions, isDoubleTap, mobileLayout],
  );

  const onDoubleClick = useCallback(
    (event: ReactMouseEvent<SVGSVGElement>) => {
      const id = nodeIdOf(event.target);
      if (id) actions.doubleClickNode(id);
    },
    [actions],
  );

  const onContextMenu = useCallback(
    (event: ReactMouseEvent<SVGSVGElement>) => {
      const id = nodeIdOf(event.target);
      if (!id) return;
      event.preventDefault();
      actions.contextMenuNode(id, { x: event.clientX, y: event.clientY });
    },
    [actions],
  );

  const onTouchStart = useCallback(
    (event: ReactTouchEvent<SVGSVGElement>) => {
      const touches = event.touches;
      hold.cancel();
      if (touches.length === 2) {
        // Starting a pinch also ends a pan in progress.
        view.beginPinch({ x: touches[0].clientX, y: touches[0].clientY }, { x: touches[1].clientX, y: touches[1].clientY });
        return;
      }
      if (touches.length !== 1) return;
      const id = nodeIdOf(event.target);
      if (!id) {
        view.beginPan(touches[0].clientX, touches[0].clientY);
        actions.pressBackground();
      } else if (mobileLayout) {
        hold.begin({ x: touches[0].clientX, y: touches[0].clientY }, () => actions.holdNode(id));
      }
    },
    [actions, hold, mobileLayout, view],
  );

  const onTouchMove = useCallback(
    (event: ReactTouchEvent<SVGSVGElement>) => {
      const touches = event.touches;
      if (touches.length === 2) {
        view.continuePinch({ x: touches[0].clientX, y: touches[0].clientY }, { x: touches[1].clientX, y: touches[1].clientY });
      } else if (touches.length === 1) {
        hold.move({ x: touches[0].clientX, y: touches[0].clientY }, view.zoom);
        view.continuePan(touches[0].clientX, touches[0].clientY);
      }
    },
    [hold, view],
  );

  const onTouchEnd = useCallback(() => {
    hold.cancel();
    view.endGesture();
    setGrabbing(false);
  }, [hold, view]);

  // React's wheel listener is passive; Ctrl+wheel must be able to stop the page zoom.
  useEffect(() => {
    const svg = svgRef.current;
    if (!svg) return;
    const onWheel = (event: WheelEvent) => {
      if (event.ctrlKey || event.metaKey) {
        event.preventDefault();
        view.zoomBy(-event.deltaY * WHEEL_ZOOM_FACTOR);
      } else {
        view.nudgePan(-event.deltaX, -event.deltaY);
      }
    };
    svg.addEventListener('wheel', onWheel, { passive: false });
    return () => svg.removeEventListener('wheel', onWheel);
  }, [svgRef, view]);

  return {
    marquee,
    grabbing,
    handlers: {
      onMouseDown,
      onMouseMove,
      onMouseUp: finish,
      onMouseLeave: finish,
      onClick,
      onDoubleClick,
      onContextMenu,
      onTouchStart,
      onTouchMove,
      onTouchEnd,
      onTouchCancel: onTouchEnd,
    },
  };
}
