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

  // Placing, parents before children; a node enters the result when its subtree is done.
  const nodes: MapNode[] = [root];
  const xs: number[] = [x0];
  const centres: number[] = [y0];
  const directions: Array<'left' | 'right'> = ['right'];
  const finished: Array<LayoutBox | null> = [null];
  // Children's places: x and centre line per child position; non-nodes are skipped.
  let childXs: number[] = [];
  let childCentres: number[] = [];
  const placeRun = (children: MapNode[], onSide: (child: MapNode) => boolean, parentX: number, parentW: number, centreY: number, side: 'left' | 'right') => {
    let total = 0;
    let count = 0;
    for (const child of children) {
      if (!isNodeObject(child) || !onSide(child)) continue;
      total += measurements.get(child).subtreeH!;
      count += 1;
    }
    if (count === 0) return;
    let cursor = centreY - (total + SIBLING_GAP * (count - 1)) / 2;
    children.forEach((child, index) => {
      if (!isNodeObject(child) || !onSide(child)) return;
      const measured = measurements.get(child);
      childXs[index] = side === 'right' ? parentX + parentW + HORIZONTAL_GAP : parentX - measured.w - HORIZONTAL_GAP;
      childCentres[index] = cursor + measured.subtreeH! / 2;
      cursor += measured.subtreeH! + SIBLING_GAP;
    });
  };
  const everyChild = () => true;
  const onRight = (child: MapNode) => child.side !== 'left';
  const onLeft = (child: MapNode) => child.side === 'left';
  while (nodes.length > 0) {
    const node = nodes.pop()!;
    const x = xs.pop()!;
    const centreY = centres.pop()!;
    const direction = directions.pop()!;
    const done = finished.pop()!;
    if (done) {
      result.set(node.id, done);
      continue;
    }
    const { parts, w, h, subtreeH } = measurements.get(node);
    const free = hasFreePosition(node);
    const box: LayoutBox = {
      x: free ? node.customX! : x,
      y: free ? node.customY! : centreY - (h + parts.visualTopExtra) / 2 + parts.visualTopExtra,
      w,
      h,
      direction,
      visualTopExtra: parts.visualTopExtra,
      subtreeH: subtreeH!,
      node,
      parts,
    };
    nodes.push(node);
    xs.push(0);
    centres.push(0);
    directions.push(direction);
    finished.push(box);

    const children = laidOutChildren(node);
    if (children.length === 0) continue;
    // The children's places follow from the node's computed place, never from its free position.
    childXs = new Array(children.length);
    childCentres = new Array(children.length);
    const isRoot = node.id === 'root';
    if (isRoot) {
      placeRun(children, onRight, x, w, centreY, 'right');
      placeRun(children, onLeft, x, w, centreY, 'left');
    } else {
      placeRun(children, everyChild, x, w, centreY, direction);
    }
    for (let i = children.length - 1; i >= 0; i -= 1) {
      const child = children[i];
      if (!isNodeObject(child)) continue;
      nodes.push(child);
      xs.push(childXs[i]);
      centres.push(childCentres[i]);
      directions.push(isRoot ? (child.side === 'left' ? 'left' : 'right') : direction);
      finished.push(null);
    }
  }
  return result;
}
