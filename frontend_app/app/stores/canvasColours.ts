import { formatHexColour, mixColours, parseHexColour, relativeLuminance, type Rgb } from './colours';

/** The editor's canvas variables that a chosen canvas colour drives, in their fixed order. */
export const canvasColourVarNames = [
  '--mm-canvas-bg',
  '--mm-node-fill',
  '--mm-node-stroke',
  '--mm-node-text',
  '--mm-collapse-fill',
  '--mm-collapse-stroke',
  '--mm-collapse-text',
  '--mm-toolbar-bg',
  '--mm-toolbar-border',
  '--mm-statusbar-bg',
  '--mm-statusbar-text',
  '--mm-notes-bg',
  '--mm-notes-border',
  '--mm-shortcuts-bg',
  '--mm-btn-bg',
  '--mm-btn-hover',
  '--mm-btn-border',
  '--mm-btn-text',
  '--mm-btn-text-hover',
] as const;

export type CanvasColourVarName = (typeof canvasColourVarNames)[number];
export type CanvasColourVars = Record<CanvasColourVarName, string>;

const WHITE: Rgb = { r: 255, g: 255, b: 255 };
const BLACK: Rgb = { r: 0, g: 0, b: 0 };

/** Derives the whole canvas palette from one base colour; nothing for a colour that does not parse. */
export function computeCanvasColourVars(colour: string | null | undefined): CanvasColourVars | null {
  if (!colour) return null;
  const base = parseHexColour(colour);
  if (!base) return null;
  const dark = relativeLuminance(base) < 0.42;
  const contrast = dark ? WHITE : BLACK;
  const opposite = dark ? BLACK : WHITE;
  const lift = (d: number, l: number) => formatHexColour(mixColours(base, WHITE, dark ? d : l));
  const ink = (t: number) => formatHexColour(mixColours(base, contrast, t));
  const nodeFill = lift(0.09, 0.62);
  const stroke = ink(0.2);
  const text = ink(0.88);
  const softText = ink(0.55);
  const border = ink(0.12);
  const panel = lift(0.06, 0.8);
  return {
    '--mm-canvas-bg': formatHexColour(base),
    '--mm-node-fill': nodeFill,
    '--mm-node-stroke': stroke,
    '--mm-node-text': text,
    '--mm-collapse-fill': nodeFill,
    '--mm-collapse-stroke': ink(0.3),
    '--mm-collapse-text': softText,
    '--mm-toolbar-bg': lift(0.03, 0.4),
    '--mm-toolbar-border': border,
    '--mm-statusbar-bg': formatHexColour(mixColours(base, opposite, 0.25)),
    '--mm-statusbar-text': softText,
    '--mm-notes-bg': panel,
    '--mm-notes-border': border,
    '--mm-shortcuts-bg': panel,
    '--mm-btn-bg': lift(0.09, 0.3),
    '--mm-btn-hover': lift(0.15, 0.55),
    '--mm-btn-border': stroke,
    '--mm-btn-text': softText,
    '--mm-btn-text-hover': text,
  };
}

/** Sets the canvas palette on `element`, or removes all of it when the colour is missing or invalid. */
export function applyCanvasColourVars(element: HTMLElement, colour: string | null | undefined): void {
  const vars = computeCanvasColourVars(colour);
  for (const name of canvasColourVarNames) {
    if (vars) element.style.setProperty(name, vars[name]);
    else element.style.removeProperty(name);
  }
}
