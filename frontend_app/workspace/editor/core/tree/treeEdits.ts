import { createNode, ROOT_ID, type MapNode } from '../../../document';
import { copyNodeOwn, locateNode, parentOf, replaceAtPath, targetOf, type NodePath } from './treePaths';

export type RootSide = 'left' | 'right';

/** What adding a node gives: the new tree, the new node, the root side it went to and its parent in the new tree. */
export interface AddedNode {
  root: MapNode;
  node: MapNode;
  side: RootSide | undefined;
  parent: MapNode;
}

function children(node: MapNode): MapNode[] {
  return Array.isArray(node.children) ? node.children : [];
}

/** Replaces the parent at the end of `parentPath` with a copy holding `newChildren`. */
function withChildren(parentPath: NodePath, newChildren: MapNode[], extra: Partial<MapNode> = {}): { root: MapNode; parent: MapNode } {
  const parent = { ...targetOf(parentPath), ...extra, children: newChildren };
  return { root: replaceAtPath(parentPath, parent), parent };
}

function pathToParent(path: NodePath): NodePath {
  return { nodes: path.nodes.slice(0, -1), indices: path.indices.slice(0, -1) };
}

/**
 * Runs `change` on a copy of the node and gives the new tree; nothing when
 * the node is missing or the change answers exactly false.
 */
export function mutateNode(tree: MapNode, id: string, change: (node: MapNode) => unknown): MapNode | undefined {
  const path = locateNode(tree, id);
  if (!path) return undefined;
  const copy = copyNodeOwn(targetOf(path));
  if (change(copy) === false) return undefined;
  return replaceAtPath(path, copy);
}

export function addChildNode(tree: MapNode, parentId: string, side?: RootSide): AddedNode | undefined {
  const path = locateNode(tree, parentId);
  if (!path) return undefined;
  const parent = targetOf(path);
  const parentIsRoot = parent.id === ROOT_ID;
  const node = createNode(parentIsRoot && side ? { side } : {});
  const changed = withChildren(path, [...children(parent), node], { collapsed: false });
  return { ...changed, node, side: parentIsRoot ? (side ?? 'right') : undefined };
}

export function addSiblingNode(tree: MapNode, id: string): AddedNode | undefined {
  if (id === ROOT_ID) return undefined;
  const path = locateNode(tree, id);
  const parent = path && parentOf(path);
  if (!path || !parent) return undefined;
  const sibling = targetOf(path);
  const parentIsRoot = parent.id === ROOT_ID;
  const onLeft = parentIsRoot && sibling.side === 'left';
  const node = createNode(onLeft ? { side: 'left' } : {});
  const list = children(parent).slice();
  list.splice(path.indices[path.indices.length - 1] + 1, 0, node);
  const changed = withChildren(pathToParent(path), list);
  return { ...changed, node, side: parentIsRoot ? (onLeft ? 'left' : 'right') : undefined };
}

export function deleteNode(tree: MapNode, id: string): { root: MapNode; parentId: string } | undefined {
  if (id === ROOT_ID) return undefined;
  const path = locateNode(tree, id);
  const parent = path && parentOf(path);
  if (!path || !parent) return undefined;
  const index = path.indices[path.indices.length - 1];
  const { root } = withChildren(pathToParent(path), children(parent).filter((_, i) => i !== index));
  return { root, parentId: parent.id };
}

export function moveNodeAmongSiblings(tree: MapNode, id: string, direction: 'up' | 'down'): MapNode | undefined {
  if (id === ROOT_ID) return undefined;
  const path = locateNode(tree, id);
  const parent = path && parentOf(path);
  if (!path || !parent) return undefined;
  const index = path.indices[path.indices.length - 1];
  const target = direction === 'up' ? index - 1 : index + 1;
  const list = children(parent).slice();
  if (target < 0 || target >= list.length) return undefined;
  [list[index], list[target]] = [list[target], list[index]];
  return withChildren(pathToParent(path), list).root;
}

/** A copy of the node without a free position (the members are removed, not nulled). */
export function withoutFreePosition(node: MapNode): MapNode {
  if (!('customX' in node) && !('customY' in node)) return node;
  const { customX: _x, customY: _y, ...rest } = node;
  return rest as MapNode;
}

export function hasFreePosition(node: MapNode): boolean {
  return node.customX !== undefined && node.customX !== null && node.customY !== undefined && node.customY !== null;
}
