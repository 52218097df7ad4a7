/** What a key press asks the editor to do; the editor carries it out. */
export type EditorKeyAction =
  | 'save'
  | 'commitNotes'
  | 'cancelRename'
  | 'typeIntoRename'
  | 'renameThenAddChild'
  | 'renameThenAddLeftChild'
  | 'closeIconPicker'
  | 'closeColourPicker'
  | 'addChild'
  | 'addLeftChild'
  | 'addSibling'
  | 'remove'
  | 'addImage'
  | 'rename'
  | 'openNotes'
  | 'vaultLink'
  | 'editNotes'
  | 'colourPicker'
  | 'toggleFocus'
  | 'shortcuts'
  | 'attachFiles'
  | 'vaultFiles'
  | 'republish'
  | 'publishTab'
  | 'sharesTab'
  | 'escape'
  | 'undo'
  | 'redo'
  | 'toggleFold'
  | 'selectRoot'
  | 'checkbox'
  | 'progress'
  | 'iconPicker'
  | 'dates'
  | 'url'
  | 'resetPosition'
  | 'resetAllPositions'
  | 'labels'
  | 'autoAlign'
  | 'search'
  | 'navigateUp'
  | 'navigateDown'
  | 'navigateLeft'
  | 'navigateRight'
  | 'zoomIn'
  | 'zoomOut';

export interface EditorKeyEvent {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/** Where the key was typed and what the editor shows at that moment. */
export interface EditorKeyContext {
  /** An input, or a text area other than the in-place node text editor. */
  inTextField: boolean;
  notesOpen: boolean;
  renaming: boolean;
  iconPickerOpen: boolean;
  colourPickerOpen: boolean;
  selectedIsRoot: boolean;
  focusMode: boolean;
  published: boolean;
}

export interface EditorKeyResult {
  action: EditorKeyAction;
  /** Key toast text; none for actions that show no toast. */
  toast?: string;
  /** Whether the browser's own handling is prevented (every handled key except Escape). */
  preventDefault: boolean;
}

const act = (action: EditorKeyAction, toast?: string): EditorKeyResult => ({ action, toast, preventDefault: action !== 'escape' && action !== 'cancelRename' && action !== 'closeIconPicker' && action !== 'closeColourPicker' });

/** A key that edits text in the name field: one character, Backspace or Enter, without Ctrl or Cmd. */
function editsText(event: EditorKeyEvent): boolean {
  if (event.ctrlKey || event.metaKey) return false;
  if (event.key === 'Backspace' || event.key === 'Enter') return true;
  return [...event.key].length === 1;
}

const isLetter = (event: EditorKeyEvent, letter: string) =>
  !event.ctrlKey && !event.metaKey && event.key.toLowerCase() === letter;

const ARROWS: Record<string, EditorKeyAction> = {
  ArrowUp: 'navigateUp',
  ArrowDown: 'navigateDown',
  ArrowLeft: 'navigateLeft',
  ArrowRight: 'navigateRight',
};

/**
 * The editor's fixed key set, the same on every platform: text fields first, then saving, then
 * the open modal states, then the command rows in order. Null leaves the key alone.
 */
export function resolveEditorKey(event: EditorKeyEvent, context: EditorKeyContext): EditorKeyResult | null {
  const mod = event.ctrlKey || event.metaKey;
  const key = event.key;
  const lower = key.toLowerCase();

  if (context.inTextField) {
    if (mod && lower === 's') return context.notesOpen ? act('commitNotes') : act('save');
    return null;
  }
  if (mod && key === 's') return context.notesOpen ? act('commitNotes', 'Notes saved') : act('save', 'Ctrl+S — Save');

  if (context.notesOpen) {
    if (mod && (key === 'Enter' || lower === 's')) return act('commitNotes', 'Notes saved');
    return null;
  }
  if (context.renaming) {
    if (key === 'Escape') return act('cancelRename');
    // Tab ends the name and adds a child as it does on the map. Left to the browser it would move
    // the focus to a toolbar button, and the words typed for the next node would run as commands.
    if (key === 'Tab') {
      return event.shiftKey && context.selectedIsRoot
        ? act('renameThenAddLeftChild', '⇧Tab — Add left child')
        : act('renameThenAddChild', 'Tab — Add child');
    }
    // Typed before the name field holds the focus (it is still being drawn): the text goes to the name all the same.
    return editsText(event) ? act('typeIntoRename') : null;
  }
  if (context.iconPickerOpen) return key === 'Escape' ? act('closeIconPicker') : null;
  if (context.colourPickerOpen) return key === 'Escape' ? act('closeColourPicker') : null;

  if (key === 'Tab' && !event.shiftKey) return act('addChild', 'Tab — Add child');
  if (key === 'Tab') return context.selectedIsRoot ? act('addLeftChild', '⇧Tab — Add left child') : act('addChild', 'Tab — Add child');
  if (key === 'Insert') return act('addChild', 'Ins — Add child');
  if (key === 'Enter' && !mod) return act('addSibling', 'Enter — Add sibling');
  if (key === 'Delete' || key === 'Backspace') return act('remove', 'Del — Delete node');
  if (event.altKey && event.code === 'KeyK') return act('addImage', 'Alt+K — Add image');
  if (key === 'F2') return act('rename', 'F2 — Rename');
  if (key === 'F3') return act('openNotes', 'F3 — Notes');
  if (mod && lower === 'k') return act('vaultLink');
  if (mod && lower === 'e') return act('editNotes', 'Ctrl+E — Edit notes');
  if (key === 'F4') return act('colourPicker', 'F4 — Colour');
  if (key === 'F5') return act('toggleFocus', context.focusMode ? 'F5 — Focus off' : 'F5 — Focus on');
  if (isLetter(event, 'f')) return act('toggleFocus', context.focusMode ? 'F — Focus off' : 'F — Focus on');
  if (key === 'F1') return act('shortcuts', 'F1 — Shortcuts');
  if (key === 'F6') return act('attachFiles', 'F6 — Attach encrypted file');
  if (key === 'F7') return act('vaultFiles', 'F7 — Vault files');
  if (key === 'F8' && event.shiftKey) return context.published ? act('republish', '⇧F8 — Republishing') : act('publishTab', '⇧F8 — Publish');
  if (key === 'F8') return act('sharesTab', 'F8 — Share exports');
  if (key === 'Escape') return act('escape');
  if (key === 'F9' || (event.ctrlKey && key === 'z' && !event.shiftKey)) return act('undo', 'Undo');
  if (key === 'F10' || (event.ctrlKey && key === 'y') || (event.ctrlKey && event.shiftKey && lower === 'z')) return act('redo', 'Redo');
  if (key === ' ') return act('toggleFold', 'Space — Fold / Unfold');
  if (key === 'Home') return act('selectRoot', 'Home — Root');
  if (isLetter(event, 'c')) return act('checkbox', 'C — Checkbox');
  if (isLetter(event, 'p')) return act('progress', 'P — Progress');
  if (isLetter(event, 'i')) return act('iconPicker', 'I — Icons');
  if (isLetter(event, 'd')) return act('dates', 'D — Dates');
  if (isLetter(event, 'u')) return act('url', 'U — URL');
  if (isLetter(event, 'r')) return act('resetPosition', 'R — Reset pos');
  if (event.ctrlKey && event.shiftKey && lower === 'r') return act('resetAllPositions', 'Reset all positions');
  if (isLetter(event, 't')) return act('labels', 'T — Labels');
  if (isLetter(event, 'a')) return act('autoAlign', context.selectedIsRoot ? 'A — Auto-align all' : 'A — Auto-align subtree');
  if (event.ctrlKey && key === 'f') return act('search');
  if (ARROWS[key]) return act(ARROWS[key]);
  if (key === '+') return act('zoomIn');
  if (key === '-') return act('zoomOut');
  return null;
}

/** Splits a toast at its first "—": the key part and the description. */
export function splitToast(text: string): { key: string; description: string } {
  const at = text.indexOf('—');
  if (at < 0) return { key: text, description: '' };
  return { key: text.slice(0, at).trim(), description: text.slice(at + 1).trim() };
}
