import type { MapNode } from '../../../document';
import { HORIZONTAL_GAP, SIBLING_GAP } from './layoutConstants';
import { nodeBoxSize, type LayoutBox } from './nodeBox';
import { nodeParts, type NodeParts } from './nodeParts';

export type NodePartsFunction = (node: MapNode) => NodeParts;
/** Node id → box, every node after all of its descendants, the root last. */
export type MapLayout = Map<string, LayoutBox>;

interface Measured {
  parts: NodeParts;
  w: number;
  h: number;
}

/**
 * Remembers each node's measurements by node object. Only valid for trees
 * that are never changed in place (the editor's), and for one parts function:
 * a different function starts the cache afresh.
 */
export class LayoutCache {
  private partsFunction: NodePartsFunction | null = null;
  private measured = new WeakMap<MapNode, Measured>();

  lookup(node: MapNode, partsFunction: NodePartsFunction): Measured | undefined {
    if (partsFunction !== this.partsFunction) {
      this.partsFunction = partsFunction;
      this.measured = new WeakMap();
      return undefined;
    }
    return this.measured.get(node);
  }

  store(node: MapNode, value: Measured): void {
    this.measured.set(node, value);
  }
}

const defaultParts: NodePartsFunction = (node) => nodeParts(node);

function isNodeObject(value: unknown): value is MapNode {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The children that are laid out: none when folded. */
export function laidOutChildren(node: MapNode): MapNode[] {
  if (node.collapsed === true || !Array.isArray(node.children)) return [];
  return node.children;
}

function hasFreePosition(node: MapNode): boolean {
  return Number.isFinite(node.customX) && Number.isFinite(node.customY);
}

function measure(node: MapNode, partsFunction: NodePartsFunction, cache: LayoutCache | undefined): Measured {
  const cached = cache?.lookup(node, partsFunction);
  if (cached) return cached;
  const parts = partsFunction(node);
  const { w, h } = nodeBoxSize(node, parts);
  const value = { parts, w, h };
  cache?.store(node, value);
  return value;
}

interface MeasureFrame {
  node: MapNode;
  children: MapNode[];
  next: number;
  childHeights: number;
  childCount: number;
}

interface PlaceTask {
  node: MapNode;
  x: number;
  centreY: number;
  direction: 'left' | 'right';
}

/**
 * One box per visible node. Children of the root grow right unless their
 * `side` is "left"; deeper nodes grow the way their parent grows. Siblings
 * stack around the parent's centre line; free positions move only the node.
 */
export function layoutTree(
  root: MapNode,
  x0 = 0,
  y0 = 0,
  partsFunction: NodePartsFunction = defaultParts,
  cache?: LayoutCache,
): MapLayout {
  const result: MapLayout = new Map();
  const boxOf = new Map<MapNode, LayoutBox>();
  if (!isNodeObject(root)) return result;

  // Measuring: children before their parent.
  const frames: MeasureFrame[] = [{ node: root, children: laidOutChildren(root), next: 0, childHeights: 0, childCount: 0 }];
  while (frames.length > 0) {
    const frame = frames[frames.length - 1];
    if (frame.next < frame.children.length) {
      const child = frame.children[frame.next];
      frame.next += 1;
      if (isNodeObject(child)) {
        frames.push({ node: child, children: laidOutChildren(child), next: 0, childHeights: 0, childCount: 0 });
      }
      continue;
    }
    frames.pop();
    const { parts, w, h } = measure(frame.node, partsFunction, cache);
    const ownHeight = h + parts.visualTopExtra;
    const subtreeH =
      frame.childCount === 0
        ? ownHeight
        : Math.max(ownHeight, frame.childHeights + SIBLING_GAP * (frame.childCount - 1));
    const box: LayoutBox = {
      x: 0,
      y: 0,
      w,
      h,
      direction: 'right',
      visualTopExtra: parts.visualTopExtra,
      subtreeH,
      node: frame.node,
      parts,
    };
    result.set(frame.node.id, box);
    boxOf.set(frame.node, box);
    const parent = frames[frames.length - 1];
    if (parent) {
      parent.childHeights += subtreeH;
      parent.childCount += 1;
    }
  }

  // Placing: parents before their children.
  const tasks: PlaceTask[] = [{ node: root, x: x0, centreY: y0, direction: 'right' }];
  while (tasks.length > 0) {
    const { node, x, centreY, direction } = tasks.pop()!;
    const box = boxOf.get(node)!;
    box.direction = direction;
    if (hasFreePosition(node)) {
      box.x = node.customX!;
      box.y = node.customY!;
    } else {
      box.x = x;
      box.y = centreY - (box.h + box.visualTopExtra) / 2 + box.visualTopExtra;
    }
    const children = laidOutChildren(node).filter((child) => boxOf.has(child));
    if (children.length === 0) continue;
    const placeSide = (list: MapNode[], side: 'left' | 'right') => {
      if (list.length === 0) return;
      let total = SIBLING_GAP * (list.length - 1);
      for (const child of list) total += boxOf.get(child)!.subtreeH;
      let cursor = centreY - total / 2;
      for (const child of list) {
        const childBox = boxOf.get(child)!;
        const childX = side === 'right' ? x + box.w + HORIZONTAL_GAP : x - childBox.w - HORIZONTAL_GAP;
        tasks.push({ node: child, x: childX, centreY: cursor + childBox.subtreeH / 2, direction: side });
        cursor += childBox.subtreeH + SIBLING_GAP;
      }
    };
    if (node.id === 'root') {
      placeSide(children.filter((child) => child.side !== 'left'), 'right');
      placeSide(children.filter((child) => child.side === 'left'), 'left');
    } else {
      placeSide(children, direction);
    }
  }
  return result;
}
