const ACCENT_FALLBACK = '#7C3AED';

export const ACCENT = `var(--accent, ${ACCENT_FALLBACK})`;

/** The map's colours, dark and light; the class "light" on the document root picks the light ones. */
const MAP_THEME = {
  'canvas-bg': ['#0f172a', '#f1f5f9'],
  'node-fill': ['#1e293b', '#ffffff'],
  'node-stroke': ['#334155', '#cbd5e1'],
  'node-text': ['#e2e8f0', '#1e293b'],
  'root-fill': [ACCENT, ACCENT],
  'root-stroke': [ACCENT, ACCENT],
  'root-text': ['#ffffff', '#ffffff'],
  connection: [ACCENT, ACCENT],
  'collapse-fill': ['#1e293b', '#f8fafc'],
  'collapse-stroke': ['#475569', '#94a3b8'],
  'collapse-text': ['#94a3b8', '#475569'],
  'statusbar-text': ['#64748b', '#94a3b8'],
  'toolbar-border': ['#1e293b', '#e2e8f0'],
} as const;

export type MapThemeToken = keyof typeof MAP_THEME;

const TOKENS = Object.keys(MAP_THEME) as MapThemeToken[];

/**
 * A `--mm-*` theme colour as a CSS value. The dark value stands in where the
 * variable is not defined (a drawing copied out of the page keeps its look).
 */
export function mapVar(token: MapThemeToken): string {
  const dark = MAP_THEME[token][0];
  return `var(--mm-${token}, ${dark === ACCENT ? ACCENT_FALLBACK : dark})`;
}

/**
 * The theme variables on the document root, dark unless the root carries
 * "light". Values the page sets on the root element itself (a chosen canvas
 * colour) take precedence over these rules.
 */
export function mapThemeRules(): string {
  const declarations = (index: 0 | 1) => TOKENS.map((token) => `--mm-${token}: ${MAP_THEME[token][index]};`).join(' ');
  return `:root { ${declarations(0)} }\n:root.light { ${declarations(1)} }\n`;
}

export const DROP_TARGET_COLOUR = '#22c55e';
export const NOTE_DOT_COLOUR = '#f59e0b';
export const SEARCH_HIT_COLOUR = '#f59e0b';
