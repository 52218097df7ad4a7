import type { MapNode, NodeUrl } from '../../../document';
import { PROGRESS_VALUES } from '../palettes';
import {
  appendToList,
  cycleNext,
  locateNode,
  mapSubtree,
  mutateNode,
  nextCheckState,
  removeAt,
  replaceAtPath,
  targetOf,
  toggleInList,
  withoutFreePosition,
} from '../tree';
import { commit, type EditorState } from './editorState';

/** Commits the change on a copy of one node; a missing node (or a refused change) leaves the state as it is. */
function changeNode(state: EditorState, id: string, change: (node: MapNode) => unknown): EditorState {
  const root = mutateNode(state.root, id, change);
  return root ? commit(state, root) : state;
}

const PROGRESS_CYCLE: readonly (number | null)[] = [...PROGRESS_VALUES, null];

/** null → 0 → 25 → 50 → 75 → 100 → null; any other value → 0. */
export function nextProgress(value: unknown): number | null {
  return cycleNext(PROGRESS_CYCLE, (value ?? null) as number | null);
}

export function toggleFold(state: EditorState, id: string): EditorState {
  return changeNode(state, id, (node) => {
    if (!Array.isArray(node.children) || node.children.length === 0) return false;
    node.collapsed = !node.collapsed;
  });
}

/**
 * Unfolds the folded nodes above `id` (one history step) and opens its side of the root, so that
 * the node is drawn; a node already drawn leaves the state as it is.
 */
export function revealNode(state: EditorState, id: string): EditorState {
  const path = locateNode(state.root, id);
  if (!path) return state;
  const hiding = path.nodes.slice(1, -1).filter((ancestor) => ancestor.collapsed);
  let root = state.root;
  for (const ancestor of hiding) {
    root = mutateNode(root, ancestor.id, (node) => {
      node.collapsed = false;
    })!;
  }
  const side = path.nodes.length > 1 && path.nodes[1].side === 'left' ? 'left' : 'right';
  const sideFolded = path.nodes.length > 1 && state.rootFolds[side];
  let next = hiding.length > 0 ? commit(state, root) : state;
  if (sideFolded) next = { ...next, rootFolds: { ...next.rootFolds, [side]: false } };
  return next;
}

export function setNodeColour(state: EditorState, id: string, colour: string | null): EditorState {
  return changeNode(state, id, (node) => {
    node.color = colour;
  });
}

export function toggleCheckbox(state: EditorState, id: string): EditorState {
  return changeNode(state, id, (node) => {
    node.checked = nextCheckState(node.checked);
  });
}

export function addCheckbox(state: EditorState, id: string): EditorState {
  return changeNode(state, id, (node) => {
    node.checked = false;
  });
}

export function removeCheckbox(state: EditorState, id: string): EditorState {
  return changeNode(state, id, (node) => {
    node.checked = null;
  });
}

export function setProgress(state: EditorState, id: string, value: number | null): EditorState {
  return changeNode(state, id, (node) => {
    node.progress = value;
  });
}

export function cycleProgress(state: EditorState, id: string): EditorState {
  return changeNode(state, id, (node) => {
    node.progress = nextProgress(node.progress);
  });
}

export function toggleIcon(state: EditorState, id: string, name: string | null): EditorState {
  return changeNode(state, id, (node) => {
    node.icons = toggleInList(node.icons, name);
  });
}

export function setDates(state: EditorState, id: string, start: string | null, end: string | null): EditorState {
  return changeNode(state, id, (node) => {
    node.startDate = start;
    node.endDate = end;
  });
}

export function addUrl(state: EditorState, id: string, entry: NodeUrl): EditorState {
  return changeNode(state, id, (node) => {
    node.urls = appendToList(node.urls, entry);
  });
}

export function removeUrl(state: EditorState, id: string, index: number): EditorState {
  return changeNode(state, id, (node) => {
    if (!Array.isArray(node.urls)) return false;
    node.urls = removeAt(node.urls, index);
  });
}

export function setVaultLink(state: EditorState, id: string, vault: { id: string; title: string } | null): EditorState {
  return changeNode(state, id, (node) => {
    node.link = vault ? { type: 'vault', id: vault.id, label: vault.title } : null;
  });
}

export function setTags(state: EditorState, id: string, names: string[]): EditorState {
  return changeNode(state, id, (node) => {
    node.tags = [...names];
  });
}

/** Writes a note only when it differs from the stored one. */
export function commitNotes(state: EditorState, text: string, id: string): EditorState {
  return changeNode(state, id, (node) => {
    if ((node.notes ?? '') === text) return false;
    node.notes = text;
  });
}

/** Commits even when the node had no free position. */
export function resetPosition(state: EditorState, id: string): EditorState {
  const root = mutateNode(state.root, id, (node) => {
    delete node.customX;
    delete node.customY;
  });
  return root ? commit(state, root) : state;
}

export function resetAllPositions(state: EditorState): EditorState {
  return commit(state, mapSubtree(state.root, withoutFreePosition));
}

/** The node and all its descendants lose their free positions ("root": the whole tree). */
export function autoAlignSubtree(state: EditorState, id: string): EditorState {
  const path = locateNode(state.root, id);
  if (!path) return state;
  return commit(state, replaceAtPath(path, mapSubtree(targetOf(path), withoutFreePosition)));
}
