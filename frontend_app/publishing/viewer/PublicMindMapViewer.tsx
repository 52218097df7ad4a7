import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { readPictureSizes, type MapDocument } from '../../workspace/document';
import { layoutTree, nodeParts, type NodePartsFunction } from '../../workspace/editor/core/layout';
import { boxesIn, nextDrawnRegion, screenRegion } from './drawnRegion';
import {
  boxBounds,
  displayedTree,
  findNode,
  fitView,
  focusLabel,
  offsetBoxes,
  viewerEdges,
  viewerZoomLimits,
  zoomAbout,
  type Bounds,
  type Offset,
  type ViewerView,
} from './viewerGeometry';
import { useViewerGestures } from './useViewerGestures';
import { ViewerNode } from './ViewerNode';

interface PublicMindMapViewerProps {
  tree: MapDocument;
  className?: string;
}

const HINT = 'Drag to pan · scroll to zoom · drag a node to move it · double-click to focus a branch';

/** A map shown read-only: pan, zoom, fold, focus a branch and move nodes aside, none of it saved. */
export function PublicMindMapViewer({ tree, className }: PublicMindMapViewerProps) {
  const rootRef = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });
  const [view, setView] = useState<ViewerView>({ x: 0, y: 0, scale: 1 });
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const [offsets, setOffsets] = useState<ReadonlyMap<string, Offset>>(() => new Map());
  const [focusId, setFocusId] = useState<string | null>(null);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const lastFitKey = useRef<string | null>(null);

  const imageSizes = tree.image_sizes;
  const partsFunction = useMemo<NodePartsFunction>(() => {
    const sizes = readPictureSizes(imageSizes);
    return (node) => nodeParts(node, { imageSizes: sizes });
  }, [imageSizes]);
  const focusedNode = useMemo(() => (focusId !== null && tree.root ? findNode(tree.root, focusId) : null), [tree.root, focusId]);
  const shown = useMemo(
    () => displayedTree(tree.root, collapsed, focusedNode ? focusId : null),
    [tree.root, collapsed, focusedNode, focusId],
  );
  const layout = useMemo(() => layoutTree(shown, 0, 0, partsFunction), [shown, partsFunction]);
  const boxes = useMemo(() => offsetBoxes(layout, offsets), [layout, offsets]);
  const bounds = useMemo(() => boxBounds(boxes.values()), [boxes]);

  // Only the part of the map around the screen is drawn, so a huge map costs what a screenful costs.
  // Nothing is drawn before the first fit: the view before it shows a part of the map nobody asked for.
  const drawnRegion = useRef<Bounds | null>(null);
  const awaitsFirstFit = lastFitKey.current === null && fitView(bounds, size.width, size.height) !== null;
  if (size.width > 0 && size.height > 0 && !awaitsFirstFit) {
    drawnRegion.current = nextDrawnRegion(drawnRegion.current, screenRegion(view, size.width, size.height));
  }
  const region = drawnRegion.current;
  const drawnBoxes = useMemo(() => (region ? boxesIn(boxes.values(), region) : []), [boxes, region]);
  const edges = useMemo(() => (region ? viewerEdges(boxes, region) : []), [boxes, region]);

  // Measured and fitted before the first paint, so the map never shows unfitted.
  useLayoutEffect(() => {
    const element = rootRef.current;
    if (!element) return;
    const measure = () => {
      const width = element.clientWidth;
      const height = element.clientHeight;
      setSize((current) => (current.width === width && current.height === height ? current : { width, height }));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const fit = useCallback(() => {
    const next = fitView(bounds, size.width, size.height);
    if (next) setView(next);
  }, [bounds, size]);

  // Fit when the fold or focus changes (not after a node drag), and on resizes until the first fit.
  const fitKey = `${focusedNode ? focusId : ''}:${collapsed.size}`;
  useLayoutEffect(() => {
    if (lastFitKey.current === fitKey || size.width === 0 || size.height === 0) return;
    const next = fitView(bounds, size.width, size.height);
    if (!next) return;
    setView(next);
    lastFitKey.current = fitKey;
  }, [fitKey, bounds, size]);

  const zoomByStep = (factor: number) =>
    setView((current) => zoomAbout(current, current.scale * factor, size.width / 2, size.height / 2));

  const toggleCollapsed = useCallback(
    (id: string) =>
      setCollapsed((current) => {
        const next = new Set(current);
        if (!next.delete(id)) next.add(id);
        return next;
      }),
    [],
  );

  const gestures = useViewerGestures({
    rootRef,
    view,
    setView,
    offsets,
    setOffsets,
    onSelect: setSelectedId,
  });

  const onDoubleClick = (event: React.MouseEvent) => {
    const id = (event.target as Element).closest('[data-node-id]')?.getAttribute('data-node-id');
    if (!id) return;
    const box = boxes.get(id);
    if (box && Array.isArray(box.node.children) && box.node.children.length > 0) setFocusId(id);
  };

  const displayedRootId = String(shown.id);
  // Panning and zooming only move the group: the drawing is made again when the boxes, the drawn region or the selection change.
  const drawing = useMemo(
    () => (
      <>
        {edges.map((edge) => (
          <path key={edge.key} className="mm-public-viewer__edge" d={edge.d} />
        ))}
        {drawnBoxes.map((box) => (
          <ViewerNode
            key={String(box.node.id)}
            box={box}
            isRoot={String(box.node.id) === displayedRootId}
            selected={selectedId === String(box.node.id)}
            onToggle={toggleCollapsed}
          />
        ))}
      </>
    ),
    [edges, drawnBoxes, displayedRootId, selectedId, toggleCollapsed],
  );
  const classes = ['mm-public-viewer', gestures.pressed ? 'is-pressed' : '', className ?? ''].filter(Boolean).join(' ');
  return (
    <div ref={rootRef} className={classes} {...gestures.handlers} onDoubleClick={onDoubleClick}>
      <svg className="mm-public-viewer__canvas" width="100%" height="100%">
        <g transform={`translate(${view.x}, ${view.y}) scale(${view.scale})`}>{drawing}</g>
      </svg>
      <div className="mm-public-viewer__controls" data-viewer-control>
        <button type="button" title="Zoom in" aria-label="Zoom in" onClick={() => zoomByStep(viewerZoomLimits.buttonStep)}>
          +
        </button>
        <button type="button" title="Zoom out" aria-label="Zoom out" onClick={() => zoomByStep(1 / viewerZoomLimits.buttonStep)}>
          −
        </button>
        <button type="button" title="Fit the whole map" aria-label="Fit the whole map" onClick={fit}>
          Fit
        </button>
        {offsets.size > 0 && (
          <button type="button" title="Undo node moves" aria-label="Undo node moves" onClick={() => setOffsets(new Map())}>
            ↺
          </button>
        )}
      </div>
      {focusedNode && (
        <button
          type="button"
          className="mm-public-viewer__focus-exit"
          data-viewer-control
          title="Show the whole map again"
          onClick={() => setFocusId(null)}
        >
          {`Focused on “${focusLabel(focusedNode)}” · show all`}
        </button>
      )}
      <div className="mm-public-viewer__hint">{HINT}</div>
    </div>
  );
}
