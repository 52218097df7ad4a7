import { forwardRef, memo, useCallback, useLayoutEffect, useMemo, useRef, useState, type SVGProps } from 'react';
import type { MapNode, Point } from '../../document';
import type { MapLayout } from '../core/layout';
import type { RootFolds } from '../core/operations';
import { ACCENT, mapVar } from './mapTheme';
import { ConnectorLayer, NodeLayer } from './mapLayers';
import { MapRenderContext, type MapRenderActions, type MapRenderContextValue } from './renderContext';
import { MAP_CANVAS_STYLE } from './canvasStyle';
import { drawingWindowAround, sameWindow, type DrawingWindow } from './drawingWindow';
import { useDragging, type SceneStore } from './sceneStore';

const NOTHING: DrawingWindow = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
const noLabelColour = () => undefined;
const noPictureAddress = () => undefined;

export interface MapCanvasProps extends Omit<SVGProps<SVGSVGElement>, 'children' | 'ref'> {
  root: MapNode;
  layout: MapLayout;
  pan: Point;
  zoom: number;
  rootFolds: RootFolds;
  scene: SceneStore;
  actions: MapRenderActions;
  labelColour?: (name: string) => string | undefined;
  pictureAddress?: (nodeId: string, width: number, height: number) => string | undefined;
  /** Corners of the rectangle being drawn, in canvas units. */
  marquee?: { start: Point; end: Point } | null;
  /**
   * Draw only the nodes within a viewport's reach of the visible area, for
   * large maps on screen. Such a drawing is not the whole map (the SVG then
   * carries `data-partial`): pictures of the map need a canvas without it.
   */
  drawNearViewportOnly?: boolean;
}

/** The canvas element's size while drawing near the viewport only; null when not measured. */
function useCanvasSize(element: SVGSVGElement | null, enabled: boolean): { width: number; height: number } | null {
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);
  useLayoutEffect(() => {
    if (!enabled || !element) {
      setSize(null);
      return undefined;
    }
    const measure = () => {
      const width = element.clientWidth;
      const height = element.clientHeight;
      setSize((old) => (old && old.width === width && old.height === height ? old : { width, height }));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [element, enabled]);
  return size;
}

/**
 * The map as one SVG element: a dotted canvas that stays put, and one layer
 * moved by the pan and scaled by the zoom holding the connectors under the
 * nodes. Pointer handlers passed as SVG props belong to the caller. A
 * render of the editor that changes none of the props (a new selection
 * reaches the drawing through the scene store) leaves the canvas alone.
 */
export const MapCanvas = memo(forwardRef<SVGSVGElement, MapCanvasProps>(function MapCanvas(
  {
    root,
    layout,
    pan,
    zoom,
    rootFolds,
    scene,
    actions,
    labelColour = noLabelColour,
    pictureAddress = noPictureAddress,
    marquee,
    drawNearViewportOnly = false,
    className,
    style,
    ...svgProps
  },
  ref,
) {
  const [element, setElement] = useState<SVGSVGElement | null>(null);
  const attach = useCallback(
    (svg: SVGSVGElement | null) => {
      setElement(svg);
      if (typeof ref === 'function') ref(svg);
      else if (ref) ref.current = svg;
    },
    [ref],
  );
  const size = useCanvasSize(element, drawNearViewportOnly);
  // Until the canvas has a size (the first commit, or while hidden) nothing is near it, so nothing is drawn.
  let measured: DrawingWindow | null = null;
  if (drawNearViewportOnly) {
    measured = size && size.width > 0 && size.height > 0 ? drawingWindowAround(pan, zoom, size.width, size.height) : NOTHING;
  }
  const lastWindow = useRef<DrawingWindow | null>(null);
  if (!sameWindow(lastWindow.current, measured)) lastWindow.current = measured;
  const area = lastWindow.current;
  // The drawings call through to the latest actions, so new callbacks never redraw the map.
  const latestActions = useRef(actions);
  latestActions.current = actions;
  const stableActions = useMemo<MapRenderActions>(
    () => ({
      onToggleCheckbox: (id) => latestActions.current.onToggleCheckbox(id),
      onCycleProgress: (id) => latestActions.current.onCycleProgress(id),
      onToggleFold: (id) => latestActions.current.onToggleFold(id),
      onToggleRootFold: (side) => latestActions.current.onToggleRootFold(side),
      onOpenPicture: (id) => latestActions.current.onOpenPicture(id),
      onOpenVaultLink: (id) => latestActions.current.onOpenVaultLink(id),
      onRenameDraftChange: (draft) => latestActions.current.onRenameDraftChange(draft),
      onCommitRename: () => latestActions.current.onCommitRename(),
      onCancelRename: () => latestActions.current.onCancelRename(),
    }),
    [],
  );
  const context = useMemo<MapRenderContextValue>(
    () => ({ scene, actions: stableActions, labelColour, pictureAddress }),
    [scene, stableActions, labelColour, pictureAddress],
  );
  const folds = useMemo(() => ({ left: rootFolds.left, right: rootFolds.right }), [rootFolds.left, rootFolds.right]);
  const dragging = useDragging(scene);
  let canvasClass = dragging ? 'mm-canvas mm-dragging' : 'mm-canvas';
  if (className) canvasClass += ` ${className}`;
  return (
    <svg
      ref={attach}
      className={canvasClass}
      data-partial={area ? 'true' : undefined}
      width="100%"
      height="100%"
      style={{
        display: 'block',
        backgroundColor: mapVar('canvas-bg'),
        backgroundImage: `radial-gradient(circle, ${mapVar('toolbar-border')} 1px, transparent 1px)`,
        backgroundSize: '28px 28px',
        ...style,
      }}
      {...svgProps}
    >
      <style>{MAP_CANVAS_STYLE}</style>
      <MapRenderContext.Provider value={context}>
        <g transform={`translate(${pan.x} ${pan.y}) scale(${zoom})`}>
          <ConnectorLayer root={root} layout={layout} folds={folds} area={area} scene={scene} />
          <NodeLayer root={root} layout={layout} folds={folds} area={area} />
          {marquee && (
            <rect
              x={Math.min(marquee.start.x, marquee.end.x)}
              y={Math.min(marquee.start.y, marquee.end.y)}
              width={Math.abs(marquee.end.x - marquee.start.x)}
              height={Math.abs(marquee.end.y - marquee.start.y)}
              fill={ACCENT}
              fillOpacity={0.08}
              stroke={ACCENT}
              strokeWidth={1 / zoom}
              strokeDasharray={`${4 / zoom}`}
              pointerEvents="none"
            />
          )}
        </g>
      </MapRenderContext.Provider>
    </svg>
  );
}));
