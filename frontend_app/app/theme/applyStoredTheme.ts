import { LEGACY_THEME_STORAGE_KEY, THEME_STORAGE_KEY } from '../stores/themeStore';
import { applyThemeToDocument, type DocumentTheme } from './applyTheme';

/** Applies the persisted theme before React renders, so the first paint already has it. */
export function applyStoredThemeBeforePaint(root: HTMLElement = document.documentElement): void {
  try {
    const raw = localStorage.getItem(THEME_STORAGE_KEY) ?? localStorage.getItem(LEGACY_THEME_STORAGE_KEY);
    if (raw === null) return;
    const state = (JSON.parse(raw) as { state?: DocumentTheme } | null)?.state;
    if (typeof state !== 'object' || state === null) return;
    applyThemeToDocument(state, root);
  } catch {
    // A missing or damaged record leaves the default dark theme of index.html.
  }
}
