import { ROOT_ID, type MapNode } from '../../../document';
import { deleteNode, findNode, mutateNode } from '../tree';
import { commit, type EditorState } from './editorState';

/**
 * A blank title removes a node only when nothing else would go with it: no
 * children, no picture and no files. Any other node keeps its stored text.
 */
export function removableWhenBlank(node: MapNode): boolean {
  const noChildren = !Array.isArray(node.children) || node.children.length === 0;
  const noFiles = !Array.isArray(node.attachments) || node.attachments.length === 0;
  return noChildren && !node.image && noFiles;
}

export function startRename(state: EditorState, id: string): EditorState {
  const found = findNode(state.root, id);
  if (!found) return state;
  return { ...state, rename: { id, draft: typeof found.node.text === 'string' ? found.node.text : '' } };
}

export function setRenameDraft(state: EditorState, draft: string): EditorState {
  return state.rename ? { ...state, rename: { ...state.rename, draft } } : state;
}

/**
 * A key typed while the name field is not there yet, applied as the field
 * would: a character goes after the draft, Backspace takes its last
 * character, Shift+Enter breaks the line and Enter commits.
 */
export function typeIntoRename(state: EditorState, key: string, shiftKey: boolean): EditorState {
  if (!state.rename) return state;
  if (key === 'Enter') return shiftKey ? setRenameDraft(state, `${state.rename.draft}\n`) : commitRename(state);
  if (key === 'Backspace') return setRenameDraft(state, [...state.rename.draft].slice(0, -1).join(''));
  return setRenameDraft(state, state.rename.draft + key);
}

/** The follow-up of a new node: select it and start renaming it. */
export function selectAndRename(state: EditorState, id: string): EditorState {
  const renaming = startRename(state, id);
  return renaming === state ? state : { ...renaming, selectedId: id };
}

function removeBlankNode(state: EditorState, node: MapNode): EditorState | undefined {
  if (node.id === ROOT_ID || !removableWhenBlank(node)) return undefined;
  const removed = deleteNode(state.root, node.id);
  return removed && commit(state, removed.root, { selectedId: removed.parentId, rename: null });
}

/** Enter or blur: the trimmed draft becomes the text; a blank draft keeps the old text unless the node may go. */
export function commitRename(state: EditorState): EditorState {
  if (!state.rename) return state;
  const closed = { ...state, rename: null };
  const found = findNode(state.root, state.rename.id);
  if (!found) return closed;
  const draft = state.rename.draft.trim();
  if (draft === '') {
    const removed = removeBlankNode(closed, found.node);
    if (removed) return removed;
  }
  const root = mutateNode(state.root, found.node.id, (node) => {
    if (draft !== '') node.text = draft;
  })!;
  return commit(closed, root);
}

/** Escape: a node whose stored text is blank goes again (a node just added), unless it holds anything. */
export function cancelRename(state: EditorState): EditorState {
  if (!state.rename) return state;
  const closed = { ...state, rename: null };
  const found = findNode(state.root, state.rename.id);
  const storedText = typeof found?.node.text === 'string' ? found.node.text : '';
  if (!found || storedText.trim() !== '') return closed;
  return removeBlankNode(closed, found.node) ?? closed;
}
