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

/** A measured node with the entries of its laid-out children. */
interface Entry {
  box: LayoutBox;
  children: Entry[];
}

interface MeasureFrame {
  node: MapNode;
  children: MapNode[];
  next: number;
  entries: Entry[];
  childHeights: number;
}

interface PlaceTask {
  entry: Entry;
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
  if (!isNodeObject(root)) return result;

  // Measuring: children before their parent.
  let rootEntry: Entry | null = null;
  const frames: MeasureFrame[] = [{ node: root, children: laidOutChildren(root), next: 0, entries: [], childHeights: 0 }];
  while (frames.length > 0) {
    const frame = frames[frames.length - 1];
    if (frame.next < frame.children.length) {
      const child = frame.children[frame.next];
      frame.next += 1;
      if (isNodeObject(child)) frames.push({ node: child, children: laidOutChildren(child), next: 0, entries: [], childHeights: 0 });
      continue;
    }
    frames.pop();
    const { parts, w, h } = measure(frame.node, partsFunction, cache);
    const ownHeight = h + parts.visualTopExtra;
    const count = frame.entries.length;
    const subtreeH = count === 0 ? ownHeight : Math.max(ownHeight, frame.childHeights + SIBLING_GAP * (count - 1));
    const box: LayoutBox = { x: 0, y: 0, w, h, direction: 'right', visualTopExtra: parts.visualTopExtra, subtreeH, node: frame.node, parts };
    result.set(frame.node.id, box);
    const entry: Entry = { box, children: frame.entries };
    const parent = frames[frames.length - 1];
    if (parent) {
      parent.entries.push(entry);
      parent.childHeights += subtreeH;
    } else {
      rootEntry = entry;
    }
  }

  // Placing: parents before their children.
  const tasks: PlaceTask[] = [{ entry: rootEntry!, x: x0, centreY: y0, direction: 'right' }];
  const placeSide = (entries: Entry[], parentX: number, parentW: number, centreY: number, side: 'left' | 'right') => {
    if (entries.length === 0) return;
    let total = SIBLING_GAP * (entries.length - 1);
    for (const child of entries) total += child.box.subtreeH;
    let cursor = centreY - total / 2;
    for (const child of entries) {
      const childBox = child.box;
      const childX = side === 'right' ? parentX + parentW + HORIZONTAL_GAP : parentX - childBox.w - HORIZONTAL_GAP;
      tasks.push({ entry: child, x: childX, centreY: cursor + childBox.subtreeH / 2, direction: side });
      cursor += childBox.subtreeH + SIBLING_GAP;
    }
  };
  while (tasks.length > 0) {
    const { entry, x, centreY, direction } = tasks.pop()!;
    const box = entry.box;
    const node = box.node;
    box.direction = direction;
    if (hasFreePosition(node)) {
      box.x = node.customX!;
      box.y = node.customY!;
    } else {
      box.x = x;
      box.y = centreY - (box.h + box.visualTopExtra) / 2 + box.visualTopExtra;
    }
    if (entry.children.length === 0) continue;
    if (node.id === 'root') {
      const right: Entry[] = [];
      const left: Entry[] = [];
      for (const child of entry.children) (child.box.node.side === 'left' ? left : right).push(child);
      placeSide(right, x, box.w, centreY, 'right');
      placeSide(left, x, box.w, centreY, 'left');
    } else {
      placeSide(entry.children, x, box.w, centreY, direction);
    }
  }
  return result;
}
