import type { KeyboardLayout } from '../../../app/stores/uiPrefsStore';
import { isMac } from '../../../app/stores/platformMac';
import { formatShortcut, shortcutKeys } from '../core/shortcuts';

// The short forms the toolbar has always shown for these keys outside a Mac.
const SHORT_FORMS: Record<string, string> = { Delete: 'Del', 'Shift+F8': '⇧F8' };

/** The first key of a shortcut-table row as the toolbar shows it, in the user's layout; empty for an unknown row. */
export function toolbarShortcut(id: string, layout: KeyboardLayout, onMac: boolean = isMac): string {
  const binding = shortcutKeys(id, layout)[0];
  if (!binding) return '';
  if (!onMac && SHORT_FORMS[binding]) return SHORT_FORMS[binding];
  return formatShortcut(binding, onMac);
}

/** "Undo (F9)": a tooltip with the key in brackets, or the text alone when the row has no key. */
export function withShortcut(text: string, id: string, layout: KeyboardLayout, onMac: boolean = isMac): string {
  const key = toolbarShortcut(id, layout, onMac);
  return key ? `${text} (${key})` : text;
}
