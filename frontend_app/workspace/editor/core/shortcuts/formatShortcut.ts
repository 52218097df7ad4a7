import { isMac } from '../../../../app/stores/platformMac';
import type { KeyboardLayout } from '../../../../app/stores/uiPrefsStore';
import { shortcutKeys } from './shortcutTable';

const KEY_TEXT: Record<string, string> = {
  Plus: '+',
  ArrowUp: '↑',
  ArrowDown: '↓',
  ArrowLeft: '←',
  ArrowRight: '→',
};
const MAC_MODIFIERS: Record<string, string> = { Mod: '⌘', Shift: '⇧', Alt: '⌥' };

function keyText(key: string): string {
  if (/^Key[A-Z]$/.test(key)) return key.slice(3);
  return KEY_TEXT[key] ?? key;
}

/**
 * Display text of one binding: ⌘⇧K on a Mac, Ctrl+Shift+K elsewhere. The
 * device decides the symbols, whatever layout the user picked.
 */
export function formatShortcut(binding: string, onMac: boolean = isMac): string {
  const parts = binding.split('+');
  const key = keyText(parts[parts.length - 1]);
  const modifiers = parts.slice(0, -1);
  if (onMac) return modifiers.map((m) => MAC_MODIFIERS[m] ?? m).join('') + key;
  return [...modifiers.map((m) => (m === 'Mod' ? 'Ctrl' : m)), key].join('+');
}

export function shortcutLabel(id: string, layout: KeyboardLayout, separator = ' / ', onMac: boolean = isMac): string {
  return shortcutKeys(id, layout)
    .map((binding) => formatShortcut(binding, onMac))
    .join(separator);
}
