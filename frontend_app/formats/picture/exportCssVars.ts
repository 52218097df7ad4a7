// The exported picture is drawn outside the page, where the editor's style
// variables do not exist, so their values are written into the SVG text.

export const EXPORT_CSS_VARIABLES = [
  '--mm-canvas-bg',
  '--mm-node-fill',
  '--mm-node-stroke',
  '--mm-node-text',
  '--mm-root-fill',
  '--mm-root-stroke',
  '--mm-root-text',
  '--mm-connection',
  '--mm-collapse-fill',
  '--mm-collapse-stroke',
  '--mm-collapse-text',
  '--accent',
  '--accent-hover',
  '--mm-statusbar-text',
  '--mm-toolbar-border',
] as const;

export const DEFAULT_EXPORT_BACKGROUND = '#0f172a';

// A fallback may hold one level of parentheses, as in rgba(0, 0, 0, 0.5).
const VAR_REFERENCE = /var\(\s*(--[A-Za-z-]+)\s*(?:,((?:[^()]|\([^()]*\))*))?\)/g;

export type ReadCssVariable = (name: string) => string;

function readFromDocument(name: string): string {
  return getComputedStyle(document.documentElement).getPropertyValue(name).trim();
}

/** A function that writes the values into a text with `var(--name[, fallback])` in it. */
export type ResolveCssVariables = (text: string) => string;

/**
 * Reads the variables once; the answered function replaces every
 * `var(--name[, fallback])` by its value, its fallback or "transparent".
 */
export function exportVariableResolver(readVariable: ReadCssVariable = readFromDocument): {
  resolve: ResolveCssVariables;
  background: string;
} {
  const values = new Map<string, string>();
  for (const name of EXPORT_CSS_VARIABLES) values.set(name, readVariable(name).trim());
  const resolve = (text: string) =>
    text.replace(VAR_REFERENCE, (_match, name: string, fallback: string | undefined) => {
      const value = values.get(name);
      if (value) return value;
      const fallbackValue = fallback?.trim();
      return fallbackValue || 'transparent';
    });
  return { resolve, background: values.get('--mm-canvas-bg') || DEFAULT_EXPORT_BACKGROUND };
}
