import { isMac } from './platformMac';
import { useUiPrefsStore, type KeyboardLayout } from './uiPrefsStore';

/** The layout the user picked, else the device's default: Mac on a Mac, FreeMind elsewhere. */
export function effectiveKeyboardLayout(stored: KeyboardLayout | null, onMac: boolean = isMac): KeyboardLayout {
  return stored ?? (onMac ? 'mac' : 'freemind');
}

export function useKeyboardLayout(): KeyboardLayout {
  return effectiveKeyboardLayout(useUiPrefsStore((s) => s.keyboardLayout));
}
