import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { readPictureSizes, type MapDocument, type MapNode } from '../../workspace/document';
import { layoutTree, nodeGeometry, nodeParts, type LayoutBox, type NodePartsFunction } from '../../workspace/editor/core/layout';
import {
  boxBounds,
  displayedTree,
  findNode,
  fitView,
  focusLabel,
  labelLineYs,
  offsetBoxes,
  viewerEdges,
  viewerZoomLimits,
  zoomAbout,
  type Offset,
  type ViewerView,
} from './viewerGeometry';
import { useViewerGestures } from './useViewerGestures';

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
  const edges = useMemo(() => viewerEdges(boxes), [boxes]);
  const bounds = useMemo(() => boxBounds(boxes.values()), [boxes]);

  useEffect(() => {
    const element = rootRef.current;
    if (!element) return;
    const measure = () => setSize({ width: element.clientWidth, height: element.clientHeight });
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
  useEffect(() => {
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
  // Panning and zooming only move the group: the drawing itself is made again only when the boxes or the selection change.
  const drawing = useMemo(
    () => (
      <>
        {edges.map((edge) => (
          <path key={edge.key} className="mm-public-viewer__edge" d={edge.d} />
        ))}
        {[...boxes.values()].map((box) => (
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
    [edges, boxes, displayedRootId, selectedId, toggleCollapsed],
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

interface ViewerNodeProps {
  box: LayoutBox;
  isRoot: boolean;
  selected: boolean;
  onToggle: (id: string) => void;
}

function nodeColour(node: MapNode): string | null {
  return typeof node.color === 'string' && node.color !== '' ? node.color : null;
}

const ViewerNode = memo(function ViewerNode({ box, isRoot, selected, onToggle }: ViewerNodeProps) {
  const node = box.node;
  const id = String(node.id);
  const colour = nodeColour(node);
  const fill = colour ?? (isRoot ? 'var(--qls-root-fill)' : 'var(--qls-node-fill)');
  const textColour = colour || isRoot ? 'var(--qls-root-text)' : 'var(--qls-node-text)';
  const childCount = Array.isArray(node.children) ? node.children.length : 0;
  const picture = box.parts.image;
  const geometry = picture ? nodeGeometry(box, box.parts) : null;
  const toggleX = box.direction === 'left' && !isRoot ? box.x - 9 : box.x + box.w + 9;
  const clipId = `mm-pv-${id.replace(/[^A-Za-z0-9_-]/g, (c) => `_${c.charCodeAt(0)}`)}`;
  return (
    <g className={`mm-public-viewer__node${selected ? ' is-selected' : ''}`} data-node-id={id}>
      <rect
        x={box.x}
        y={box.y}
        width={box.w}
        height={box.h}
        rx={isRoot ? box.h / 2 : 10}
        fill={fill}
        stroke={selected ? 'var(--qls-accent)' : 'var(--qls-node-stroke)'}
        strokeWidth={selected ? 2.5 : 1.5}
      />
      {picture && geometry && (
        <>
          <clipPath id={clipId}>
            <rect x={box.x + (box.w - picture.w) / 2} y={geometry.imageY} width={picture.w} height={picture.h} rx={5} ry={5} />
          </clipPath>
          <image
            x={box.x + (box.w - picture.w) / 2}
            y={geometry.imageY}
            width={picture.w}
            height={picture.h}
            href={picture.thumb}
            clipPath={`url(#${clipId})`}
            preserveAspectRatio="xMidYMid slice"
          />
        </>
      )}
      {labelLineYs(box).map((y, index) => (
        <text key={index} className="mm-public-viewer__label" x={box.x + box.w / 2} y={y} textAnchor="middle" fill={textColour}>
          {box.parts.lines[index]}
        </text>
      ))}
      {childCount > 0 && (
        <g
          className="mm-public-viewer__toggle"
          data-viewer-control
          onClick={(event) => {
            event.stopPropagation();
            onToggle(id);
          }}
        >
          <circle cx={toggleX} cy={box.y + box.h / 2} r={7} />
          <text x={toggleX} y={box.y + box.h / 2 + 3.5} textAnchor="middle">
            {node.collapsed === true ? childCount : '−'}
          </text>
        </g>
      )}
    </g>
  );
});
