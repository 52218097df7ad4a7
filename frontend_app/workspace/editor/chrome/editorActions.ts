import type { EditorKeyAction } from '../keyboard/editorKeys';

/**
 * What a toolbar button, menu entry or sheet asks of the editor: the action of the key that does
 * the same, or one of the few actions that have no key. One handler in the editor carries them
 * all out, so a button and its key can never drift apart.
 */
export type EditorAction =
  | EditorKeyAction
  | 'fitView'
  | 'showHistory'
  | 'toggleTheme'
  | 'exportMenu'
  | 'overflowMenu'
  | 'recordVoiceNote';

export type RunEditorAction = (action: EditorAction) => void;
