import type { MapNode } from '../../../document';
import { copyThroughJson, forEachNode } from '../../../document';
import { locateNode, parentOf, targetOf } from './treePaths';

export interface FoundNode {
  node: MapNode;
  parent: MapNode | undefined;
  index: number;
}

/** A deep copy through JSON: members whose value is undefined disappear. */
export function cloneTree<T>(tree: T): T {
  return copyThroughJson(tree);
}

/** The first node with the id in pre-order; the root has no parent and index 0. */
export function findNode(tree: MapNode, id: string): FoundNode | undefined {
  const path = locateNode(tree, id);
  if (!path) return undefined;
  const index = path.indices.length > 0 ? path.indices[path.indices.length - 1] : 0;
  return { node: targetOf(path), parent: parentOf(path), index };
}

/** Whether `id` is the ancestor itself or lies anywhere below it. */
export function isInSubtree(tree: MapNode, ancestorId: string, id: string): boolean {
  const ancestor = findNode(tree, ancestorId);
  if (!ancestor) return false;
  let found = false;
  forEachNode(ancestor.node, (node) => {
    found = node.id === id;
    return !found;
  });
  return found;
}

/** Every node of the subtree in pre-order, folded parts included. */
export function flattenAll(node: MapNode): MapNode[] {
  const all: MapNode[] = [];
  forEachNode(node, (n) => {
    all.push(n);
  });
  return all;
}

export interface VisibleEntry {
  node: MapNode;
  depth: number;
  parent: MapNode | undefined;
}

/** The node and, unless folded, its descendants in pre-order; folded nodes are listed, not entered. */
export function flattenVisible(node: MapNode, depth = 0, parent?: MapNode): VisibleEntry[] {
  const visible: VisibleEntry[] = [];
  const pending: VisibleEntry[] = [{ node, depth, parent }];
  while (pending.length > 0) {
    const entry = pending.pop()!;
    visible.push(entry);
    const children = entry.node.collapsed === true || !Array.isArray(entry.node.children) ? [] : entry.node.children;
    for (let i = children.length - 1; i >= 0; i -= 1) {
      pending.push({ node: children[i], depth: entry.depth + 1, parent: entry.node });
    }
  }
  return visible;
}

/** Checkboxes among the node's descendants (not the node), folded parts included. */
export function countDescendantCheckboxes(node: MapNode): { total: number; checked: number } {
  let total = 0;
  let checked = 0;
  forEachNode(node, (n) => {
    if (n === node) return;
    if (n.checked === true || n.checked === false) total += 1;
    if (n.checked === true) checked += 1;
  });
  return { total, checked };
}
