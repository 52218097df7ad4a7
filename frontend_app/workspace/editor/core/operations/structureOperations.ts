import { ROOT_ID, type MapNode } from '../../../document';
import type { MapLayout } from '../layout';
import {
  addChildNode,
  addSiblingNode,
  deleteNode,
  isInSubtree,
  locateNode,
  moveNodeAmongSiblings,
  mutateNode,
  placeNewNode,
  replaceAtPath,
  targetOf,
  withoutFreePosition,
  findNode,
  type AddedNode,
  type RootSide,
} from '../tree';
import { commit, type EditorState } from './editorState';

/** The editor's layout of a whole tree (with its attachment counts and picture sizes). */
export type LayoutFunction = (root: MapNode) => MapLayout;

export interface AddResult {
  state: EditorState;
  /** The new node; the caller selects it and starts renaming it shortly after. */
  added?: MapNode;
}

function commitAdded(state: EditorState, added: AddedNode | undefined): AddResult {
  if (!added) return { state };
  const rootFolds = added.side ? { ...state.rootFolds, [added.side]: false } : state.rootFolds;
  return { state: commit(state, added.root, { rootFolds }), added: added.node };
}

export function addChildTo(state: EditorState, parentId: string, side: RootSide | undefined, layout: LayoutFunction): AddResult {
  return commitAdded(state, placeNewNode(addChildNode(state.root, parentId, side), layout));
}

export function addSiblingAfter(state: EditorState, id: string, layout: LayoutFunction): AddResult {
  return commitAdded(state, placeNewNode(addSiblingNode(state.root, id), layout));
}

export function removeNode(state: EditorState, id: string): EditorState {
  const removed = deleteNode(state.root, id);
  return removed ? commit(state, removed.root, { selectedId: removed.parentId }) : state;
}

export function moveAmongSiblings(state: EditorState, id: string, direction: 'up' | 'down'): EditorState {
  const root = moveNodeAmongSiblings(state.root, id, direction);
  return root ? commit(state, root) : state;
}

/** Moves the node under a new parent as its last child; never into its own subtree. */
export function reparentNode(state: EditorState, id: string, targetId: string): EditorState {
  if (id === ROOT_ID || id === targetId || isInSubtree(state.root, id, targetId)) return state;
  const moving = findNode(state.root, id);
  const removed = deleteNode(state.root, id);
  if (!moving || !removed) return state;
  const targetPath = locateNode(removed.root, targetId);
  if (!targetPath) return state;
  const target = targetOf(targetPath);
  const moved = withoutFreePosition(moving.node);
  const root = replaceAtPath(targetPath, { ...target, collapsed: false, children: [...target.children, moved] });
  return commit(state, root, { selectedId: moved.id });
}

export interface NodeDragEnd {
  draggedId: string;
  /** The drop target found while moving, if any. */
  dropTargetId: string | null;
  /** Pointer movement since the press, in canvas units. */
  dx: number;
  dy: number;
}

/**
 * End of a drag beyond the threshold: onto a drop target it reparents;
 * otherwise the dragged node and every multi-selected node get a free
 * position shifted from their laid-out boxes.
 */
export function endNodeDrag(state: EditorState, drag: NodeDragEnd, layout: MapLayout): EditorState {
  const single = state.multiSelection.length <= 1;
  if (drag.dropTargetId && drag.dropTargetId !== drag.draggedId && single) {
    return reparentNode(state, drag.draggedId, drag.dropTargetId);
  }
  let root = state.root;
  for (const id of new Set([drag.draggedId, ...state.multiSelection])) {
    const box = layout.get(id);
    if (!box) continue;
    root =
      mutateNode(root, id, (node) => {
        node.customX = box.x + drag.dx;
        node.customY = box.y + drag.dy;
      }) ?? root;
  }
  return commit(state, root);
}
