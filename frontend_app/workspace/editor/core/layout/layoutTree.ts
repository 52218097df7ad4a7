import { ROOT_ID, type MapNode } from '../../../document';
import { horizontalGap, siblingGap } from './layoutConstants';
import { nodeBoxSize, type LayoutBox } from './nodeBox';
import { nodeParts, type NodeParts } from './nodeParts';

export type NodePartsFunction = (node: MapNode) => NodeParts;
/** Node id → box, every node after all of its descendants, the root last. */
export type MapLayout = Map<string, LayoutBox>;

interface Measured {
  parts: NodeParts;
  w: number;
  h: number;
  /** Measured as the laid-out tree's top, whose text is drawn larger and bold. */
  asRoot: boolean;
  /** Height the node's laid-out subtree needs; known once the subtree was measured. */
  subtreeH?: number;
  /** Boxes in the laid-out subtree, the node's own included; known with `subtreeH`. */
  boxCount?: number;
  /** Whether a node of the laid-out subtree, this one included, stands at a free position. */
  holdsFreePosition?: boolean;
  /** Where the subtree was last placed: the run, the node's computed place, and its box's index in that run's order. */
  placedInRun?: number;
  placedX?: number;
  placedCentreY?: number;
  placedDirection?: 'left' | 'right';
  placedEnd?: number;
}

/**
 * Remembers each node's measurements, the height of its subtree, and where
 * the last run placed it, by node object. Only valid for trees that are never
 * changed in place (the editor's), and for one parts function: a different
 * function starts the cache afresh. With it, a layout after an edit measures
 * only new nodes, and moves the boxes of unchanged subtrees instead of placing
 * them node by node.
 */
export class LayoutCache {
  private partsFunction: NodePartsFunction | null = null;
  private measured = new WeakMap<MapNode, Measured>();
  /** The boxes of the last run in the order it gave them, and that run's number. */
  lastOrder: LayoutBox[] = [];
  lastRun = 0;

  lookup(node: MapNode, partsFunction: NodePartsFunction): Measured | undefined {
    if (partsFunction !== this.partsFunction) {
      this.partsFunction = partsFunction;
      this.measured = new WeakMap();
      this.lastOrder = [];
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
    private readonly root: MapNode,
  ) {}

  get(node: MapNode): Measured {
    let value = this.cache ? this.cache.lookup(node, this.partsFunction) : this.local.get(node);
    const asRoot = node === this.root;
    if (!value || value.asRoot !== asRoot) {
      const parts = this.partsFunction(node);
      const { w, h } = nodeBoxSize(node, parts, asRoot);
      value = { parts, w, h, asRoot };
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
  boxCount: number;
  holdsFreePosition: boolean;
}

function measureFrame(node: MapNode): MeasureFrame {
  return {
    node,
    children: laidOutChildren(node),
    next: 0,
    childHeights: 0,
    childCount: 0,
    boxCount: 1,
    holdsFreePosition: hasFreePosition(node),
  };
}

/** Gives every node of the subtree its subtree height, descending only where it is not known yet. */
function measureSubtrees(root: MapNode, measurements: Measurements): void {
  if (measurements.get(root).subtreeH !== undefined) return;
  const frames: MeasureFrame[] = [measureFrame(root)];
  while (frames.length > 0) {
    const frame = frames[frames.length - 1];
    if (frame.next < frame.children.length) {
      const child = frame.children[frame.next];
      frame.next += 1;
      if (!isNodeObject(child)) continue;
      const known = measurements.get(child);
      if (known.subtreeH === undefined) {
        frames.push(measureFrame(child));
      } else {
        frame.childHeights += known.subtreeH;
        frame.childCount += 1;
        frame.boxCount += known.boxCount!;
        frame.holdsFreePosition ||= known.holdsFreePosition!;
      }
      continue;
    }
    frames.pop();
    const measured = measurements.get(frame.node);
    const ownHeight = measured.h + measured.parts.visualTopExtra;
    measured.subtreeH =
      frame.childCount === 0 ? ownHeight : Math.max(ownHeight, frame.childHeights + siblingGap * (frame.childCount - 1));
    measured.boxCount = frame.boxCount;
    measured.holdsFreePosition = frame.holdsFreePosition;
    const parent = frames[frames.length - 1];
    if (parent) {
      parent.childHeights += measured.subtreeH;
      parent.childCount += 1;
      parent.boxCount += frame.boxCount;
      parent.holdsFreePosition ||= frame.holdsFreePosition;
    }
  }
}

interface PlaceFrame {
  node: MapNode;
  measured: Measured;
  box: LayoutBox;
  children: MapNode[];
  /** Measurements of the children by position, looked up once; undefined for entries that are not nodes. */
  measuredChildren: Array<Measured | undefined>;
  next: number;
  /** The node's computed place, which its children follow even when it stands at a free position. */
  x: number;
  centreY: number;
  isRoot: boolean;
  /** Top of the next child's subtree on the right, and on the left (only the root has both). */
  rightCursor: number;
  leftCursor: number;
}

// Shared by every leaf: it is never written to.
const NO_MEASUREMENTS: Array<Measured | undefined> = [];

function placedBox(node: MapNode, measured: Measured, x: number, centreY: number, direction: 'left' | 'right'): LayoutBox {
  const { parts, w, h } = measured;
  const free = hasFreePosition(node);
  const y = free ? node.customY! : centreY - (h + parts.visualTopExtra) / 2 + parts.visualTopExtra;
  return {
    x: free ? node.customX! : x,
    y,
    w,
    h,
    direction,
    visualTopExtra: parts.visualTopExtra,
    subtreeH: measured.subtreeH!,
    subtreeTop: y,
    subtreeBottom: y + h,
    node,
    parts,
  };
}

function enter(
  node: MapNode,
  measured: Measured,
  x: number,
  centreY: number,
  direction: 'left' | 'right',
  isRoot: boolean,
  measurements: Measurements,
): PlaceFrame {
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
  return {
    node,
    measured,
    box: placedBox(node, measured, x, centreY, direction),
    children,
    measuredChildren,
    next: 0,
    x,
    centreY,
    isRoot,
    rightCursor: centreY - (rightTotal + siblingGap * Math.max(0, rightCount - 1)) / 2,
    leftCursor: centreY - (leftTotal + siblingGap * Math.max(0, leftCount - 1)) / 2,
  };
}

/** The boxes of one run, in order, with their index by node id. */
class PlacedBoxes {
  readonly order: LayoutBox[] = [];
  readonly byId: MapLayout = new Map();

  add(box: LayoutBox): number {
    this.byId.set(box.node.id, box);
    return this.order.push(box) - 1;
  }

  /** Adds the boxes `from[start..end]` moved by (dx, dy); unmoved boxes are kept as they are. */
  addMoved(from: LayoutBox[], start: number, end: number, dx: number, dy: number): number {
    for (let i = start; i <= end; i += 1) {
      const box = from[i];
      this.add(
        dx === 0 && dy === 0
          ? box
          : {
              x: box.x + dx,
              y: box.y + dy,
              w: box.w,
              h: box.h,
              direction: box.direction,
              visualTopExtra: box.visualTopExtra,
              subtreeH: box.subtreeH,
              subtreeTop: box.subtreeTop + dy,
              subtreeBottom: box.subtreeBottom + dy,
              node: box.node,
              parts: box.parts,
            },
      );
    }
    return this.order.length - 1;
  }
}

/** Widens a parent's subtree extent by a finished child's. */
function extendSubtree(parent: LayoutBox, child: LayoutBox): void {
  if (child.subtreeTop < parent.subtreeTop) parent.subtreeTop = child.subtreeTop;
  if (child.subtreeBottom > parent.subtreeBottom) parent.subtreeBottom = child.subtreeBottom;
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
  if (!isNodeObject(root)) return new Map();
  const measurements = new Measurements(partsFunction, cache, root);
  measureSubtrees(root, measurements);
  const placed = new PlacedBoxes();
  const run = cache ? cache.lastRun + 1 : 0;
  // An unchanged subtree placed by the last run keeps the shape it had: its boxes only move with it.
  const lastOrder = cache?.lastOrder ?? [];
  const remember = (measured: Measured, x: number, centreY: number, direction: 'left' | 'right', end: number) => {
    if (!cache) return;
    measured.placedInRun = run;
    measured.placedX = x;
    measured.placedCentreY = centreY;
    measured.placedDirection = direction;
    measured.placedEnd = end;
  };

  // Placing, parents before children, one child at a time so that the
  // result is filled in the measuring order: a node when its subtree is done.
  const rootMeasured = measurements.get(root);
  const frames: PlaceFrame[] = [enter(root, rootMeasured, x0, y0, 'right', root.id === ROOT_ID, measurements)];
  while (frames.length > 0) {
    const frame = frames[frames.length - 1];
    if (frame.next >= frame.children.length) {
      frames.pop();
      const box = frame.box;
      remember(frame.measured, frame.x, frame.centreY, box.direction, placed.add(box));
      const parent = frames[frames.length - 1];
      if (parent) extendSubtree(parent.box, box);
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
      frame.leftCursor += subtreeH + siblingGap;
    } else {
      centreY = frame.rightCursor + subtreeH / 2;
      frame.rightCursor += subtreeH + siblingGap;
    }
    if (direction === 'right') x = frame.x + frame.box.w + horizontalGap;
    else x = frame.x - measured.w - horizontalGap;

    if (measured.placedInRun === run - 1 && run > 0 && measured.placedDirection === direction) {
      const dx = x - measured.placedX!;
      const dy = centreY - measured.placedCentreY!;
      // Free positions stay where they are while the rest moves, so such a subtree is reused only in place.
      if ((dx === 0 && dy === 0) || !measured.holdsFreePosition) {
        const lastEnd = measured.placedEnd!;
        const end = placed.addMoved(lastOrder, lastEnd - measured.boxCount! + 1, lastEnd, dx, dy);
        remember(measured, x, centreY, direction, end);
        extendSubtree(frame.box, placed.order[end]);
        continue;
      }
    }
    frames.push(enter(child, measured, x, centreY, direction, child.id === ROOT_ID, measurements));
  }
  if (cache) {
    cache.lastOrder = placed.order;
    cache.lastRun = run;
  }
  return placed.byId;
}
