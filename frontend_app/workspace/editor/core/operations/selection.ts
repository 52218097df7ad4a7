import type { EditorState, RootFolds } from './editorState';

export function selectNode(state: EditorState, id: string): EditorState {
  return state.selectedId === id ? state : { ...state, selectedId: id };
}

/** Ctrl/Cmd-click: adds the id to the multi-selection or takes it out. */
export function toggleInMultiSelection(state: EditorState, id: string): EditorState {
  const present = state.multiSelection.includes(id);
  return {
    ...state,
    multiSelection: present ? state.multiSelection.filter((entry) => entry !== id) : [...state.multiSelection, id],
  };
}

export function setMultiSelection(state: EditorState, ids: readonly string[]): EditorState {
  return { ...state, multiSelection: [...ids] };
}

export function clearMultiSelection(state: EditorState): EditorState {
  return state.multiSelection.length === 0 ? state : { ...state, multiSelection: [] };
}

/** Flips one side's view-only fold; nothing is committed or stored. */
export function toggleRootFold(state: EditorState, side: keyof RootFolds): EditorState {
  return { ...state, rootFolds: { ...state.rootFolds, [side]: !state.rootFolds[side] } };
}
