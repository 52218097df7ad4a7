import { ROOT_ID, type MapNode } from '../../../document';
import { copyNodeOwn, deleteNode, mapSubtree, nextCheckState, toggleInList } from '../tree';
import { commit, selectionSet, type EditorState } from './editorState';
import { nextProgress } from './nodeOperations';

/**
 * Applies a change to every existing node of the selection set on one copy
 * and commits, also when nothing changed (the history then holds two equal
 * entries).
 */
function changeSelection(state: EditorState, change: (node: MapNode) => void | false): EditorState {
  const ids = new Set(selectionSet(state));
  const root = mapSubtree(state.root, (node) => {
    if (!ids.has(node.id)) return node;
    const copy = copyNodeOwn(node);
    return change(copy) === false ? node : copy;
  });
  return commit(state, root);
}

export function toggleFoldSelection(state: EditorState): EditorState {
  return changeSelection(state, (node) => {
    if (!Array.isArray(node.children) || node.children.length === 0) return false;
    node.collapsed = !node.collapsed;
  });
}

export function setSelectionColour(state: EditorState, colour: string | null): EditorState {
  return changeSelection(state, (node) => {
    node.color = colour;
  });
}

export function cycleSelectionCheckboxes(state: EditorState): EditorState {
  return changeSelection(state, (node) => {
    node.checked = nextCheckState(node.checked);
  });
}

export function cycleSelectionProgress(state: EditorState): EditorState {
  return changeSelection(state, (node) => {
    node.progress = nextProgress(node.progress);
  });
}

export function toggleSelectionIcon(state: EditorState, name: string | null): EditorState {
  return changeSelection(state, (node) => {
    node.icons = toggleInList(node.icons, name);
  });
}

/** Each node of the selection set loses its own free position (not its descendants'). */
export function resetSelectionPositions(state: EditorState): EditorState {
  return changeSelection(state, (node) => {
    if (!('customX' in node) && !('customY' in node)) return false;
    delete node.customX;
    delete node.customY;
  });
}

/**
 * Removes the selection set (never the root) in its order; an id inside a
 * subtree already removed is skipped. The parent of the last one removed
 * becomes the selected node.
 */
export function removeSelection(state: EditorState): EditorState {
  const ids = selectionSet(state).filter((id) => id !== ROOT_ID);
  if (ids.length === 0) return state;
  let root = state.root;
  let lastParent: string | undefined;
  for (const id of ids) {
    const removed = deleteNode(root, id);
    if (!removed) continue;
    root = removed.root;
    lastParent = removed.parentId;
  }
  return commit(state, root, { selectedId: lastParent ?? ROOT_ID, multiSelection: [] });
}
