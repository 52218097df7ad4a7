// A string's label keeps a readable size on screen at every zoom: its font is sized in world
// units as 11 screen pixels (never below 9 world units), and its box is the text plus padding.

export const LABEL_BOX_FILL = 'rgba(15,15,19,0.82)';
const MEASURED_SIZE = 11;

export const labelFontSize = (zoom: number) => Math.max(9, 11 / zoom);
export const labelFont = (zoom: number) => `${labelFontSize(zoom)}px system-ui,sans-serif`;

/** Label widths at 11 px, kept per text: a width scales with the font size, so one measure serves every zoom. */
const measured = new Map<string, number>();
const MAX_MEASURED = 4096;

/** The label box's width in world units at the zoom: the text's width plus 10 screen pixels. */
export function labelBoxWidth(ctx: CanvasRenderingContext2D, label: string, zoom: number): number {
  let width = measured.get(label);
  if (width === undefined) {
    const font = ctx.font;
    ctx.font = `${MEASURED_SIZE}px system-ui,sans-serif`;
    width = ctx.measureText(label).width;
    ctx.font = font;
    if (measured.size >= MAX_MEASURED) measured.clear();
    measured.set(label, width);
  }
  return (width * labelFontSize(zoom)) / MEASURED_SIZE + 10 / zoom;
}

/** Adds a rounded rectangle to the current path (a plain one where the canvas has no rounded rectangles). */
export function addRoundRect(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number) {
  if (typeof ctx.roundRect === 'function') ctx.roundRect(x, y, w, h, Math.max(0, Math.min(r, w / 2, h / 2)));
  else ctx.rect(x, y, w, h);
}
