/**
 * The vault list's action icons as background pictures in the theme's text colours. An inline SVG
 * per icon, or a mask over the text colour, gives the browser a clip, a transform or an effect to
 * carry for every icon of every drawn row, and each one costs again in every frame that scrolls the
 * list; a background picture costs nothing there. The price is that an icon's colour does not
 * follow the button's: the colours below are the palette's, per theme, as the buttons show them.
 */

export type ActionIconName = 'open' | 'rename' | 'share' | 'history' | 'delete';

// Lucide's outlines on its 24 px grid, drawn with its 2 px round strokes.
const OUTLINES: Record<ActionIconName, string> = {
  open: "<path d='M15 3h6v6'/><path d='M10 14 21 3'/><path d='M18 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h6'/>",
  rename:
    "<path d='M21.174 6.812a1 1 0 0 0-3.986-3.987L3.842 16.174a2 2 0 0 0-.5.83l-1.321 4.352a.5.5 0 0 0 .623.622l4.353-1.32a2 2 0 0 0 .83-.497z'/><path d='m15 5 4 4'/>",
  share:
    "<circle cx='18' cy='5' r='3'/><circle cx='6' cy='12' r='3'/><circle cx='18' cy='19' r='3'/><line x1='8.59' x2='15.42' y1='13.51' y2='17.49'/><line x1='15.41' x2='8.59' y1='6.51' y2='10.49'/>",
  history: "<path d='M3 12a9 9 0 1 0 9-9 9.75 9.75 0 0 0-6.74 2.74L3 8'/><path d='M3 3v5h5'/><path d='M12 7v5l4 2'/>",
  delete:
    "<path d='M10 11v6'/><path d='M14 11v6'/><path d='M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6'/><path d='M3 6h18'/><path d='M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2'/>",
};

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

const picture = (outline: string, color: string) =>
  `url("data:image/svg+xml,${encodeURIComponent(
    `<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='${color}' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>${outline}</svg>`,
  )}")`;

/** The style sheet that draws every action icon in both themes, at rest and under the pointer. */
export function actionIconStyles(): string {
  const rules = ['.action-icon{display:block;flex:none;width:16px;height:16px;background:center/16px 16px no-repeat}'];
  for (const theme of ['dark', 'light'] as const) {
    const root = THEME_ROOT[theme];
    for (const [name, outline] of Object.entries(OUTLINES)) {
      const ink = INKS[theme][name === 'delete' ? 'danger' : 'plain'];
      rules.push(`${root} .action-icon--${name}{background-image:${picture(outline, ink.idle)}}`);
      rules.push(`${root} button:hover>.action-icon--${name}{background-image:${picture(outline, ink.hover)}}`);
    }
  }
  return rules.join('\n');
}
