import type { KeyboardLayout } from '../../../../app/stores/uiPrefsStore';

export type ShortcutGroup = 'Nodes' | 'Format' | 'View' | 'Edit' | 'Find' | 'File';

/** One row of the shortcut table; the key lists are for display only. */
export interface ShortcutAction {
  id: string;
  label: string;
  group: ShortcutGroup;
  freemind: readonly string[];
  mac: readonly string[];
}

export const shortcutGroups: readonly ShortcutGroup[] = ['Nodes', 'Format', 'View', 'Edit', 'Find', 'File'];

const row = (id: string, label: string, group: ShortcutGroup, freemind: string[], mac: string[]): ShortcutAction => ({
  id,
  label,
  group,
  freemind,
  mac,
});

export const shortcutActions: readonly ShortcutAction[] = [
  row('node.addChild', 'Add child', 'Nodes', ['Tab', 'Insert'], ['Tab']),
  row('node.addLeftChild', 'Add left child (root)', 'Nodes', ['Shift+Tab'], ['Shift+Tab']),
  row('node.addSibling', 'Add sibling', 'Nodes', ['Enter'], ['Enter']),
  row('node.delete', 'Delete node', 'Nodes', ['Delete', 'Backspace'], ['Delete', 'Backspace']),
  row('node.rename', 'Rename', 'Nodes', ['F2'], ['Mod+Enter']),
  row('node.notesToggle', 'Notes', 'Nodes', ['F3'], ['Mod+Shift+KeyK']),
  row('node.notesOpen', 'Edit notes', 'Nodes', ['Mod+E'], ['Mod+E']),
  row('node.addImage', 'Add image', 'Nodes', ['Alt+KeyK'], ['Alt+KeyK']),
  row('node.attachFile', 'Attach encrypted file', 'Nodes', ['F6'], ['Mod+O']),
  row('node.linkVault', 'Link to a vault', 'Nodes', ['Mod+K'], ['Mod+K']),
  row('node.fold', 'Fold / Unfold', 'Nodes', ['Space'], ['Space']),
  row('node.resetPosition', 'Reset position', 'Nodes', ['R'], ['R']),
  row('node.resetAllPositions', 'Reset all positions', 'Nodes', ['Mod+Shift+R'], ['Mod+Shift+R']),
  row('node.autoAlign', 'Auto-align subtree', 'Nodes', ['A'], ['A']),
  row('node.colour', 'Colour picker', 'Format', ['F4'], ['B']),
  row('node.icons', 'Icons', 'Format', ['I'], ['I']),
  row('node.checkbox', 'Checkbox', 'Format', ['C'], ['C']),
  row('node.progress', 'Progress', 'Format', ['P'], ['P']),
  row('node.dates', 'Dates', 'Format', ['D'], ['D']),
  row('node.url', 'URL', 'Format', ['U'], ['U']),
  row('node.labels', 'Labels', 'Format', ['T'], ['T']),
  row('view.root', 'Go to root', 'View', ['Home'], ['H']),
  row('view.focusMode', 'Focus mode', 'View', ['F5', 'F'], ['Mod+Shift+F']),
  row('view.zoomIn', 'Zoom in', 'View', ['Plus', 'Alt+ArrowDown'], ['Mod+Plus']),
  row('view.zoomOut', 'Zoom out', 'View', ['-', 'Alt+ArrowUp'], ['Mod+-']),
  row('view.zoomFit', 'Fit to window', 'View', ['Mod+0'], ['Mod+Shift+*']),
  row('view.colourTray', 'Toggle colour tray', 'View', ['Mod+Shift+1'], ['Mod+Shift+1']),
  row('view.iconTray', 'Toggle icon tray', 'View', ['Mod+Shift+2'], ['Mod+Shift+2']),
  row('edit.undo', 'Undo', 'Edit', ['F9', 'Mod+Z'], ['Mod+Z']),
  row('edit.redo', 'Redo', 'Edit', ['F10', 'Mod+Y', 'Mod+Shift+Z'], ['Mod+Shift+Z']),
  row('find.search', 'Search', 'Find', ['Mod+F'], ['Mod+F']),
  row('find.shortcuts', 'Shortcuts', 'Find', ['F1'], ['Mod+/']),
  row('file.save', 'Save', 'File', ['Mod+S'], ['Mod+S']),
  row('vault.files', 'Vault files', 'File', ['F7'], ['Mod+Shift+O']),
  row('vault.shares', 'Share exports', 'File', ['F8'], ['Mod+Shift+S']),
  row('vault.history', 'Version history', 'File', ['Mod+Shift+H'], ['Mod+Shift+H']),
  row('vault.publish', 'Publish', 'File', ['Shift+F8'], ['Mod+Shift+P']),
  row('nav.back', 'Back to lobby', 'File', ['Alt+ArrowLeft'], ['Mod+[']),
];

const byId = new Map(shortcutActions.map((action) => [action.id, action]));

/** The row's bindings in the layout's list; an unknown id has none. */
export function shortcutKeys(id: string, layout: KeyboardLayout): readonly string[] {
  const action = byId.get(id);
  if (!action) return [];
  return layout === 'mac' ? action.mac : action.freemind;
}
