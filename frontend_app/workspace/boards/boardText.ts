/** Text fitting for card titles, captions and card bodies, measured in the context's current font. */

export const ELLIPSIS = '…';
export const MAX_BODY_LINES = 6;

type Measurer = Pick<CanvasRenderingContext2D, 'measureText'>;

const widthOf = (ctx: Measurer, text: string) => ctx.measureText(text).width;

/** The whole text when it fits, else the longest beginning that fits with "…" appended (possibly "…" alone). */
export function fitText(ctx: Measurer, text: string, maxWidth: number): string {
  if (widthOf(ctx, text) <= maxWidth) return text;
  let low = 0;
  let high = text.length;
  while (low < high) {
    const middle = Math.ceil((low + high) / 2);
    if (widthOf(ctx, text.slice(0, middle) + ELLIPSIS) <= maxWidth) low = middle;
    else high = middle - 1;
  }
  return text.slice(0, low) + ELLIPSIS;
}

/**
 * Wraps a body at white space (line breaks count as spaces) into at most six lines. When words
 * remain after the sixth line they are left out; the sixth line is shortened only when it is
 * itself too wide. A single word wider than the width stays whole.
 */
export function wrapBody(ctx: Measurer, body: string, maxWidth: number): string[] {
  const words = body.split(/\s+/).filter((word) => word !== '');
  const lines: string[] = [];
  let line = '';
  for (const word of words) {
    const candidate = line ? `${line} ${word}` : word;
    if (line && widthOf(ctx, candidate) > maxWidth) {
      lines.push(line);
      if (lines.length === MAX_BODY_LINES) return finishLastLine(ctx, lines, maxWidth);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (line) lines.push(line);
  return lines;
}

/** The sixth line when words were left out after it: shortened only when it is itself too wide. */
function finishLastLine(ctx: Measurer, lines: string[], maxWidth: number): string[] {
  const last = lines[MAX_BODY_LINES - 1] ?? '';
  if (widthOf(ctx, last) > maxWidth) lines[MAX_BODY_LINES - 1] = fitText(ctx, last, maxWidth);
  return lines;
}
