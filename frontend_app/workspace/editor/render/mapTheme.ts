// Dark values stand in when the style sheet that defines the variables is
// not loaded (a drawing copied out of the page keeps its look).
const DARK_DEFAULTS = {
  'canvas-bg': '#0f172a',
  'node-fill': '#1e293b',
  'node-stroke': '#334155',
  'node-text': '#e2e8f0',
  'root-fill': '#7C3AED',
  'root-stroke': '#7C3AED',
  'root-text': '#ffffff',
  connection: '#7C3AED',
  'collapse-fill': '#1e293b',
  'collapse-stroke': '#475569',
  'collapse-text': '#94a3b8',
  'statusbar-text': '#64748b',
  'toolbar-border': '#1e293b',
} as const;

export type MapThemeToken = keyof typeof DARK_DEFAULTS;

/** A `--mm-*` theme colour as a CSS value. */
export function mapVar(token: MapThemeToken): string {
  return `var(--mm-${token}, ${DARK_DEFAULTS[token]})`;
}

export const ACCENT = 'var(--accent, #7C3AED)';
export const DROP_TARGET_COLOUR = '#22c55e';
export const NOTE_DOT_COLOUR = '#f59e0b';
export const SEARCH_HIT_COLOUR = '#f59e0b';
