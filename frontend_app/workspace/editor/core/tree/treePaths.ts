import type { MapNode } from '../../../document';

/**
 * Editor trees are values: nothing changes a node in place. An edit copies
 * the nodes on the path from the root to what it changes and shares every
 * other subtree with the tree it came from (and with the undo history).
 */

/** Root-to-node path: `nodes[0]` is the root, `indices[i]` the place of `nodes[i + 1]` in `nodes[i]`. */
export interface NodePath {
  nodes: MapNode[];
  indices: number[];
}

function childList(node: MapNode): MapNode[] {
  return Array.isArray(node.children) ? node.children : [];
}

/**
 * The path to the first node with the id in depth-first pre-order. The walk
 * keeps only the current path (nodes and child positions), so searching a
 * large tree allocates nothing per node.
 */
export function locateNode(root: MapNode, id: string): NodePath | undefined {
  if (root.id === id) return { nodes: [root], indices: [] };
  const nodes: MapNode[] = [root];
  const next: number[] = [0];
  while (nodes.length > 0) {
    const level = nodes.length - 1;
    const children = childList(nodes[level]);
    const index = next[level];
    if (index >= children.length) {
      nodes.pop();
      next.pop();
      continue;
    }
    next[level] = index + 1;
    const child = children[index];
    nodes.push(child);
    next.push(0);
    if (child.id === id) return { nodes, indices: next.slice(0, -2).map((n) => n - 1).concat(index) };
  }
  return undefined;
}

export function parentOf(path: NodePath): MapNode | undefined {
  return path.nodes.length > 1 ? path.nodes[path.nodes.length - 2] : undefined;
}

export function targetOf(path: NodePath): MapNode {
  return path.nodes[path.nodes.length - 1];
}

/** A new root in which the node at the end of the path is `replacement`. */
export function replaceAtPath(path: NodePath, replacement: MapNode): MapNode {
  let current = replacement;
  for (let level = path.nodes.length - 2; level >= 0; level -= 1) {
    const parent = path.nodes[level];
    const children = childList(parent).slice();
    children[path.indices[level]] = current;
    current = { ...parent, children };
  }
  return current;
}

function copyMember(value: unknown): unknown {
  if (Array.isArray(value)) {
    return value.map((item) => (typeof item === 'object' && item !== null && !Array.isArray(item) ? { ...item } : item));
  }
  if (typeof value === 'object' && value !== null) return { ...value };
  return value;
}

/**
 * A copy of one node that a change may edit freely: its lists and records
 * are copied one level deep; its children are a new array of the same nodes.
 */
export function copyNodeOwn(node: MapNode): MapNode {
  const copy = {} as Record<string, unknown>;
  for (const [key, value] of Object.entries(node)) {
    copy[key] = key === 'children' ? childList(node).slice() : copyMember(value);
  }
  return copy as unknown as MapNode;
}

/**
 * Applies `change` to every node of the subtree (folded parts included), in
 * one pass. `change` answers the node itself when it leaves it alone, or a
 * changed copy. Unchanged subtrees are kept as they are.
 */
export function mapSubtree(node: MapNode, change: (node: MapNode) => MapNode): MapNode {
  type Frame = { node: MapNode; next: number; mapped: MapNode[]; childChanged: boolean };
  const frames: Frame[] = [{ node, next: 0, mapped: [], childChanged: false }];
  let result = node;
  while (frames.length > 0) {
    const frame = frames[frames.length - 1];
    const children = childList(frame.node);
    if (frame.next < children.length) {
      const child = children[frame.next];
      frame.next += 1;
      frames.push({ node: child, next: 0, mapped: [], childChanged: false });
      continue;
    }
    frames.pop();
    let mapped = frame.childChanged ? { ...frame.node, children: frame.mapped } : frame.node;
    mapped = change(mapped);
    const parent = frames[frames.length - 1];
    if (parent) {
      parent.mapped.push(mapped);
      if (mapped !== frame.node) parent.childChanged = true;
    } else {
      result = mapped;
    }
  }
  return result;
}
