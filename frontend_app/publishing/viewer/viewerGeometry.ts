import type { MapNode } from '../../workspace/document';
import { connectorPath, nodeGeometry, visibleTextLines, type LayoutBox, type MapLayout } from '../../workspace/editor/core/layout';

/** Limits and steps of the read-only viewer. */
export const viewerZoomLimits = {
  minScale: 0.15,
  maxScale: 4,
  fitMargin: 48,
  maxFitScale: 1.5,
  wheelStep: 1.12,
  buttonStep: 1.25,
  linePitch: 17,
} as const;

export interface ViewerView {
  x: number;
  y: number;
  scale: number;
}

export interface Offset {
  dx: number;
  dy: number;
}

export interface Bounds {
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
}

export interface ViewerEdge {
  key: string;
  d: string;
}

export function clampScale(scale: number): number {
  return Math.min(viewerZoomLimits.maxScale, Math.max(viewerZoomLimits.minScale, scale));
}

function findNode(root: MapNode, id: string): MapNode | null {
  const stack: MapNode[] = [root];
  while (stack.length > 0) {
    const node = stack.pop()!;
    if (node.id === id) return node;
    if (Array.isArray(node.children)) for (const child of node.children) if (child && typeof child === 'object') stack.push(child);
  }
  return null;
}

/**
 * The tree as the reader sees it: the document's own folds ignored, the reader's folds applied,
 * and, while a branch is focused and still exists, that branch alone.
 */
export function displayedTree(root: MapNode, collapsed: ReadonlySet<string>, focusId: string | null): MapNode {
  const start = focusId !== null ? (findNode(root, focusId) ?? root) : root;
  const copy = (node: MapNode): MapNode => {
    const children = Array.isArray(node.children)
      ? node.children.filter((child) => child && typeof child === 'object').map(copy)
      : [];
    return { ...node, children, collapsed: collapsed.has(String(node.id)) };
  };
  return copy(start);
}

/** The laid-out boxes, each moved by its node's own offset; children stay where the layout put them. */
export function offsetBoxes(layout: MapLayout, offsets: ReadonlyMap<string, Offset>): Map<string, LayoutBox> {
  if (offsets.size === 0) return layout;
  const moved = new Map<string, LayoutBox>();
  for (const [id, box] of layout) {
    const offset = offsets.get(id);
    moved.set(id, offset ? { ...box, x: box.x + offset.dx, y: box.y + offset.dy } : box);
  }
  return moved;
}

export function boxBounds(boxes: Iterable<LayoutBox>): Bounds | null {
  let bounds: Bounds | null = null;
  for (const box of boxes) {
    const top = box.y - box.visualTopExtra;
    if (!bounds) bounds = { minX: box.x, minY: top, maxX: box.x + box.w, maxY: box.y + box.h };
    else {
      bounds.minX = Math.min(bounds.minX, box.x);
      bounds.minY = Math.min(bounds.minY, top);
      bounds.maxX = Math.max(bounds.maxX, box.x + box.w);
      bounds.maxY = Math.max(bounds.maxY, box.y + box.h);
    }
  }
  return bounds;
}

/** Whether the rectangle spanned by two corners meets the region; called per box of huge maps, so it allocates nothing. */
export function spanMeets(region: Bounds, x1: number, y1: number, x2: number, y2: number): boolean {
  return Math.min(x1, x2) <= region.maxX && Math.max(x1, x2) >= region.minX && Math.min(y1, y2) <= region.maxY && Math.max(y1, y2) >= region.minY;
}

/**
 * Connectors from each unfolded node to its laid-out children, leaving the side the child lies on;
 * with a region, only those passing through it (a connector stays within the rectangle of its ends).
 */
export function viewerEdges(boxes: ReadonlyMap<string, LayoutBox>, region?: Bounds): ViewerEdge[] {
  const edges: ViewerEdge[] = [];
  for (const [id, parent] of boxes) {
    const node = parent.node;
    if (node.collapsed === true || !Array.isArray(node.children)) continue;
    for (const child of node.children) {
      const childBox = boxes.get(String(child.id));
      if (!childBox) continue;
      const toLeft = childBox.direction === 'left';
      const x1 = toLeft ? parent.x : parent.x + parent.w;
      const x2 = toLeft ? childBox.x + childBox.w : childBox.x;
      const y1 = parent.y + parent.h / 2;
      const y2 = childBox.y + childBox.h / 2;
      if (region && !spanMeets(region, x1, y1, x2, y2)) continue;
      edges.push({ key: `${id}>${child.id}`, d: connectorPath(x1, y1, x2, y2) });
    }
  }
  return edges;
}

/** The view that centres the bounds in the viewer with a margin, never enlarging beyond 1.5; null when nothing can be fitted. */
export function fitView(bounds: Bounds | null, width: number, height: number): ViewerView | null {
  if (!bounds) return null;
  const boundW = bounds.maxX - bounds.minX;
  const boundH = bounds.maxY - bounds.minY;
  if (boundW <= 0 || boundH <= 0) return null;
  const margin = 2 * viewerZoomLimits.fitMargin;
  const scale = clampScale(Math.min((width - margin) / boundW, (height - margin) / boundH, viewerZoomLimits.maxFitScale));
  return {
    scale,
    x: width / 2 - ((bounds.minX + bounds.maxX) / 2) * scale,
    y: height / 2 - ((bounds.minY + bounds.maxY) / 2) * scale,
  };
}

/** Zooms so the map point under (px, py) stays there; the same view when the clamped scale does not change. */
export function zoomAbout(view: ViewerView, wantedScale: number, px: number, py: number): ViewerView {
  const scale = clampScale(wantedScale);
  if (scale === view.scale) return view;
  const mapX = (px - view.x) / view.scale;
  const mapY = (py - view.y) / view.scale;
  return { scale, x: px - mapX * scale, y: py - mapY * scale };
}

/** Baselines of the visible text lines, centred on the body's middle. */
export function labelLineYs(box: LayoutBox): number[] {
  const centre = nodeGeometry(box, box.parts).centreY;
  const count = box.parts.lines.length;
  return box.parts.lines.map((_, i) => centre + (i - (count - 1) / 2) * viewerZoomLimits.linePitch + 5);
}

/** The node's first non-empty visible line, or "branch". */
export function focusLabel(node: MapNode | null): string {
  return visibleTextLines(node?.text).find((line) => line.trim() !== '') ?? 'branch';
}

export { findNode };
