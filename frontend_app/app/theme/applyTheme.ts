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
  root.classList.toggle('light', theme.mode === 'light');
  if (typeof theme.primaryColor === 'string' && theme.primaryColor !== '') {
    root.style.setProperty('--accent', theme.primaryColor);
    root.style.setProperty('--accent-hover', darkenHex(theme.primaryColor));
  }
  applyCanvasColourVars(root, typeof theme.canvasColor === 'string' ? theme.canvasColor : null);
}
