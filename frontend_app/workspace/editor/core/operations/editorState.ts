import { ROOT_ID, type MapNode } from '../../../document';
import { currentEntry, pushHistory, startHistory, stepBack, stepForward, type UndoHistory } from '../history/undoHistory';

/** View-only folds of the root's two sides: true while that side is closed. Never stored. */
export interface RootFolds {
  left: boolean;
  right: boolean;
}

export interface RenameState {
  id: string;
  draft: string;
}

/**
 * What the document operations read and change. Every operation answers a
 * new state, or this very state when the rules refuse it, so a refused
 * operation leaves tree, selection and history untouched.
 */
export interface EditorState {
  root: MapNode;
  history: UndoHistory;
  selectedId: string;
  /** Ids in the order they were added. */
  multiSelection: readonly string[];
  rename: RenameState | null;
  rootFolds: RootFolds;
  /** Set by every change that enters the history and by undo and redo. */
  changed: boolean;
}

export const OPEN_ROOT_FOLDS: RootFolds = Object.freeze({ left: false, right: false });

/** A freshly read tree: its history holds only it, both root sides open, nothing changed. */
export function createEditorState(root: MapNode, selectedId: string = ROOT_ID): EditorState {
  return {
    root,
    history: startHistory(root),
    selectedId,
    multiSelection: [],
    rename: null,
    rootFolds: OPEN_ROOT_FOLDS,
    changed: false,
  };
}

/** Makes `root` the working tree and records it in the history. */
export function commit(state: EditorState, root: MapNode, patch: Partial<EditorState> = {}): EditorState {
  return { ...state, ...patch, root, history: pushHistory(state.history, root), changed: true };
}

/** The multi-selection in its order, then the selected node when not among it. */
export function selectionSet(state: EditorState): string[] {
  const ids = [...state.multiSelection];
  if (!ids.includes(state.selectedId)) ids.push(state.selectedId);
  return ids;
}

/** Undo and redo move through the history; the selection stays where it is. */
export function undo(state: EditorState): EditorState {
  const history = stepBack(state.history);
  return history === state.history ? state : { ...state, history, root: currentEntry(history), changed: true };
}

export function redo(state: EditorState): EditorState {
  const history = stepForward(state.history);
  return history === state.history ? state : { ...state, history, root: currentEntry(history), changed: true };
}

/** Called when a save starts: later changes count as unsaved again. */
export function markSaved(state: EditorState): EditorState {
  return state.changed ? { ...state, changed: false } : state;
}
