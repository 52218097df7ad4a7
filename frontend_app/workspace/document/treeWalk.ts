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
