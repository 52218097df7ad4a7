/**
 * The vault list's action icons, drawn as the buttons' own background pictures in the theme's text
 * colours. An inline SVG per icon, or a mask over the text colour, gives the browser a clip, a
 * transform or an effect to carry for every icon of every drawn row, each one costing again in
 * every frame that scrolls the list; and an SVG picture is drawn afresh for every button that
 * shows it. The icons are therefore drawn once per colour into small bitmaps (1x and 2x), which
 * a row coming into view only places; the SVG form serves until they are drawn, and where no
 * canvas is at hand. The price
 * is that an icon's colour does not follow the button's: the colours below are the palette's, per
 * theme, as the buttons show them.
 */

export type ActionIconName = 'open' | 'rename' | 'share' | 'history' | 'delete';

// Lucide's outlines as path data on its 24 px grid, drawn with its 2 px round strokes.
const OUTLINES: Record<ActionIconName, readonly string[]> = {
  open: ['M15 3h6v6', 'M10 14 21 3', 'M18 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h6'],
  rename: [
    'M21.174 6.812a1 1 0 0 0-3.986-3.987L3.842 16.174a2 2 0 0 0-.5.83l-1.321 4.352a.5.5 0 0 0 .623.622l4.353-1.32a2 2 0 0 0 .83-.497z',
    'm15 5 4 4',
  ],
  share: ['M21 5a3 3 0 1 1-6 0a3 3 0 1 1 6 0', 'M9 12a3 3 0 1 1-6 0a3 3 0 1 1 6 0', 'M21 19a3 3 0 1 1-6 0a3 3 0 1 1 6 0', 'M8.59 13.51 15.42 17.49', 'M15.41 6.51 8.59 10.49'],
  history: ['M3 12a9 9 0 1 0 9-9 9.75 9.75 0 0 0-6.74 2.74L3 8', 'M3 3v5h5', 'M12 7v5l4 2'],
  delete: ['M10 11v6', 'M14 11v6', 'M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6', 'M3 6h18', 'M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2'],
};

const ICON_PX = 16;
const GRID = 24;

interface Ink {
  idle: string;
  hover: string;
}

// The buttons' colours: secondary text turning primary under the pointer. Delete is red in the
// light theme, under the pointer too; the dark theme draws it like the others.
const INKS: Record<'dark' | 'light', { plain: Ink; danger: Ink }> = {
  dark: { plain: { idle: '#94a3b8', hover: '#ffffff' }, danger: { idle: '#94a3b8', hover: '#ffffff' } },
  light: { plain: { idle: '#475569', hover: '#0f172a' }, danger: { idle: '#dc2626', hover: '#dc2626' } },
};
const THEME_ROOT = { dark: ':root:not(.light)', light: ':root.light' } as const;

/** Draws an outline into a bitmap `scale` times the icon's size; answers a PNG address, or null without a canvas. */
export type IconRasterizer = (paths: readonly string[], color: string, scale: number) => string | null;

export const canvasRasterizer: IconRasterizer = (paths, color, scale) => {
  if (typeof document === 'undefined' || typeof Path2D === 'undefined') return null;
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = ICON_PX * scale;
  const context = canvas.getContext('2d');
  if (!context) return null;
  context.scale((ICON_PX * scale) / GRID, (ICON_PX * scale) / GRID);
  context.lineWidth = 2;
  context.lineCap = 'round';
  context.lineJoin = 'round';
  context.strokeStyle = color;
  for (const path of paths) context.stroke(new Path2D(path));
  return canvas.toDataURL('image/png');
};

const svgPicture = (paths: readonly string[], color: string) =>
  `url("data:image/svg+xml,${encodeURIComponent(
    `<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 ${GRID} ${GRID}' fill='none' stroke='${color}' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>${paths
      .map((path) => `<path d='${path}'/>`)
      .join('')}</svg>`,
  )}")`;

/** The picture declarations: the SVG, then the bitmaps where they could be drawn (a browser without `image-set` keeps the SVG). */
function pictureDeclarations(paths: readonly string[], color: string, rasterize: IconRasterizer | undefined): string {
  const svg = `background-image:${svgPicture(paths, color)}`;
  if (!rasterize) return svg;
  const single = rasterize(paths, color, 1);
  const double = rasterize(paths, color, 2);
  if (!single || !double) return svg;
  return `${svg};background-image:image-set(url("${single}") 1x,url("${double}") 2x)`;
}

/** The style sheet that draws every action icon in both themes, at rest and under the pointer; in bitmaps from `rasterize` when given. */
export function actionIconStyles(rasterize?: IconRasterizer): string {
  // The button's padding stays around the picture; its hover background colour stays its own.
  const rules = [`.action-icon{box-sizing:content-box;width:${ICON_PX}px;height:${ICON_PX}px;background-position:center;background-size:${ICON_PX}px ${ICON_PX}px;background-repeat:no-repeat}`];
  for (const theme of ['dark', 'light'] as const) {
    const root = THEME_ROOT[theme];
    for (const [name, paths] of Object.entries(OUTLINES)) {
      const ink = INKS[theme][name === 'delete' ? 'danger' : 'plain'];
      rules.push(`${root} .action-icon--${name}{${pictureDeclarations(paths, ink.idle, rasterize)}}`);
      rules.push(`${root} .action-icon--${name}:hover{${pictureDeclarations(paths, ink.hover, rasterize)}}`);
    }
  }
  return rules.join('\n');
}
