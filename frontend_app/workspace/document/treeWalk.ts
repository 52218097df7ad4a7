import type { MapNode } from './mapTypes';

/**
 * Visits every node in depth-first pre-order (a node before its children,
 * children in order), folded parts included. Iterative, so arbitrarily deep
 * trees cannot exhaust the call stack. Returning false from `visit` stops.
 */
export function forEachNode(root: MapNode, visit: (node: MapNode) => boolean | void): void {
  const pending: MapNode[] = [root];
  while (pending.length > 0) {
    const node = pending.pop()!;
    if (visit(node) === false) return;
    const children = node.children;
    if (Array.isArray(children)) {
      for (let i = children.length - 1; i >= 0; i -= 1) pending.push(children[i]);
    }
  }
}

export function containsNodeId(root: MapNode, id: string): boolean {
  let found = false;
  forEachNode(root, (node) => {
    if (node.id === id) found = true;
    return !found;
  });
  return found;
}

/** Where a node stands as `walkAroundNodes` enters it. */
export interface NodePlace<S> {
  depth: number;
  /** The node's index among its parent's children; 0 for the top node. */
  index: number;
  /** What `enter` gave back for the parent; undefined for the top node. */
  parent: S | undefined;
}

/**
 * Visits every node (folded parts included) depth-first: `enter` before the
 * node's children, `leave` after them, children in order, for writers that
 * close what they opened. Iterative, so no depth exhausts the call stack.
 * `enter` gives back the node's own state, handed to its children and to `leave`.
 */
export function walkAroundNodes<S>(
  root: MapNode,
  firstDepth: number,
  enter: (node: MapNode, place: NodePlace<S>) => S,
  leave?: (node: MapNode, state: S) => void,
): void {
  interface Open {
    node: MapNode;
    state: S;
    depth: number;
    next: number;
  }
  const open: Open[] = [{ node: root, state: enter(root, { depth: firstDepth, index: 0, parent: undefined }), depth: firstDepth, next: 0 }];
  while (open.length > 0) {
    const top = open[open.length - 1]!;
    const children = Array.isArray(top.node.children) ? top.node.children : [];
    if (top.next < children.length) {
      const index = top.next;
      top.next += 1;
      const child = children[index]!;
      const depth = top.depth + 1;
      open.push({ node: child, state: enter(child, { depth, index, parent: top.state }), depth, next: 0 });
      continue;
    }
    open.pop();
    leave?.(top.node, top.state);
  }
}
