import { applyCanvasColourVars } from '../stores/canvasColours';
import { darkenHex } from '../stores/colours';

export interface DocumentTheme {
  mode?: unknown;
  primaryColor?: unknown;
  canvasColor?: unknown;
}

/**
 * Puts the theme on the root element: the class "light" over the fixed "dark", the accent pair, and
 * the canvas palette. Fields that are not set leave the style sheet's values in place.
 */
export function applyThemeToDocument(theme: DocumentTheme, root: HTMLElement = document.documentElement): void {
  const light = theme.mode === 'light';
  root.classList.toggle('light', light);
  // The written page carries a dark first paint inline, which outranks the style sheet: native
  // controls (selects, scroll bars) would stay in the dark scheme under a light page.
  root.style.colorScheme = light ? 'light' : 'dark';
  if (light) root.style.background = '';
  if (typeof theme.primaryColor === 'string' && theme.primaryColor !== '') {
    root.style.setProperty('--accent', theme.primaryColor);
    root.style.setProperty('--accent-hover', darkenHex(theme.primaryColor));
  }
  applyCanvasColourVars(root, typeof theme.canvasColor === 'string' ? theme.canvasColor : null);
}
