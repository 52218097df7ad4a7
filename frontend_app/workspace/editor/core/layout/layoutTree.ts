import { ROOT_ID, type MapNode } from '../../../document';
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
  /** Height the node's laid-out subtree needs; known once the subtree was measured. */
  subtreeH?: number;
}

/**
 * Remembers each node's measurements, and the height of its subtree, by node
 * object. Only valid for trees that are never changed in place (the
 * editor's), and for one parts function: a different function starts the
 * cache afresh. With it, a layout after an edit measures only new nodes.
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

/** Measurements of one run: kept in the cache when there is one, else for this run only. */
class Measurements {
  private readonly local = new Map<MapNode, Measured>();

  constructor(
    private readonly partsFunction: NodePartsFunction,
    private readonly cache: LayoutCache | undefined,
  ) {}

  get(node: MapNode): Measured {
    let value = this.cache ? this.cache.lookup(node, this.partsFunction) : this.local.get(node);
    if (!value) {
      const parts = this.partsFunction(node);
      const { w, h } = nodeBoxSize(node, parts);
      value = { parts, w, h };
      if (this.cache) this.cache.store(node, value);
      else this.local.set(node, value);
    }
    return value;
  }
}

interface MeasureFrame {
  node: MapNode;
  children: MapNode[];
  next: number;
  childHeights: number;
  childCount: number;
}

/** Gives every node of the subtree its subtree height, descending only where it is not known yet. */
function measureSubtrees(root: MapNode, measurements: Measurements): void {
  if (measurements.get(root).subtreeH !== undefined) return;
  const frames: MeasureFrame[] = [{ node: root, children: laidOutChildren(root), next: 0, childHeights: 0, childCount: 0 }];
  while (frames.length > 0) {
    const frame = frames[frames.length - 1];
    if (frame.next < frame.children.length) {
      const child = frame.children[frame.next];
      frame.next += 1;
      if (!isNodeObject(child)) continue;
      const known = measurements.get(child).subtreeH;
      if (known === undefined) {
        frames.push({ node: child, children: laidOutChildren(child), next: 0, childHeights: 0, childCount: 0 });
      } else {
        frame.childHeights += known;
        frame.childCount += 1;
      }
      continue;
    }
    frames.pop();
    const measured = measurements.get(frame.node);
    const ownHeight = measured.h + measured.parts.visualTopExtra;
    measured.subtreeH =
      frame.childCount === 0 ? ownHeight : Math.max(ownHeight, frame.childHeights + SIBLING_GAP * (frame.childCount - 1));
    const parent = frames[frames.length - 1];
    if (parent) {
      parent.childHeights += measured.subtreeH;
      parent.childCount += 1;
    }
  }
}

interface PlaceFrame {
  node: MapNode;
  box: LayoutBox;
  children: MapNode[];
  /** Measurements of the children by position, looked up once; undefined for entries that are not nodes. */
  measuredChildren: Array<Measured | undefined>;
  next: number;
  /** The node's computed place, which its children follow even when it stands at a free position. */
  x: number;
  isRoot: boolean;
  /** Top of the next child's subtree on the right, and on the left (only the root has both). */
  rightCursor: number;
  leftCursor: number;
}

// Shared by every leaf: it is never written to.
const NO_MEASUREMENTS: Array<Measured | undefined> = [];

function enter(
  node: MapNode,
  measured: Measured,
  x: number,
  centreY: number,
  direction: 'left' | 'right',
  isRoot: boolean,
  measurements: Measurements,
): PlaceFrame {
  const { parts, w, h } = measured;
  const free = hasFreePosition(node);
  const box: LayoutBox = {
    x: free ? node.customX! : x,
    y: free ? node.customY! : centreY - (h + parts.visualTopExtra) / 2 + parts.visualTopExtra,
    w,
    h,
    direction,
    visualTopExtra: parts.visualTopExtra,
    subtreeH: measured.subtreeH!,
    subtreeTop: 0,
    subtreeBottom: 0,
    node,
    parts,
  };
  box.subtreeTop = box.y;
  box.subtreeBottom = box.y + h;
  const children = laidOutChildren(node);
  const measuredChildren: Array<Measured | undefined> = children.length > 0 ? new Array(children.length) : NO_MEASUREMENTS;
  // Each run of children is centred on the node's centre line; the root has one run per side.
  let rightTotal = 0;
  let rightCount = 0;
  let leftTotal = 0;
  let leftCount = 0;
  for (let i = 0; i < children.length; i += 1) {
    const child = children[i];
    if (!isNodeObject(child)) continue;
    const childMeasured = measurements.get(child);
    measuredChildren[i] = childMeasured;
    if (isRoot && child.side === 'left') {
      leftTotal += childMeasured.subtreeH!;
      leftCount += 1;
    } else {
      rightTotal += childMeasured.subtreeH!;
      rightCount += 1;
    }
  }
  const rightCursor = centreY - (rightTotal + SIBLING_GAP * Math.max(0, rightCount - 1)) / 2;
  const leftCursor = centreY - (leftTotal + SIBLING_GAP * Math.max(0, leftCount - 1)) / 2;
  return {
    node,
    box,
    children,
    measuredChildren,
    next: 0,
    x,
    isRoot,
    rightCursor,
    leftCursor,
  };
}

/**
 * One box per visible node. Children of the root grow right unless their
 * `side` is "left"; deeper nodes grow the way their parent grows. Siblings
 * stack around the parent's centre line; free positions move only the node.
 * The result lists every node after all of its descendants, the root last.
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
  const measurements = new Measurements(partsFunction, cache);
  measureSubtrees(root, measurements);

  // Placing, parents before children, one child at a time so that the
  // result is filled in the measuring order: a node when its subtree is done.
  const frames: PlaceFrame[] = [enter(root, measurements.get(root), x0, y0, 'right', root.id === ROOT_ID, measurements)];
  while (frames.length > 0) {
    const frame = frames[frames.length - 1];
    if (frame.next >= frame.children.length) {
      frames.pop();
      const box = frame.box;
      result.set(frame.node.id, box);
      const parent = frames[frames.length - 1];
      if (parent) {
        if (box.subtreeTop < parent.box.subtreeTop) parent.box.subtreeTop = box.subtreeTop;
        if (box.subtreeBottom > parent.box.subtreeBottom) parent.box.subtreeBottom = box.subtreeBottom;
      }
      continue;
    }
    const index = frame.next;
    frame.next += 1;
    const measured = frame.measuredChildren[index];
    if (!measured) continue;
    const child = frame.children[index];
    const direction = frame.isRoot ? (child.side === 'left' ? 'left' : 'right') : frame.box.direction;
    const subtreeH = measured.subtreeH!;
    let centreY: number;
    let x: number;
    if (frame.isRoot && direction === 'left') {
      centreY = frame.leftCursor + subtreeH / 2;
      frame.leftCursor += subtreeH + SIBLING_GAP;
    } else {
      centreY = frame.rightCursor + subtreeH / 2;
      frame.rightCursor += subtreeH + SIBLING_GAP;
    }
    if (direction === 'right') x = frame.x + frame.box.w + HORIZONTAL_GAP;
    else x = frame.x - measured.w - HORIZONTAL_GAP;
    frames.push(enter(child, measured, x, centreY, direction, child.id === ROOT_ID, measurements));
  }
  return result;
}
