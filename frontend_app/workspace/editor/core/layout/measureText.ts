import type { TextFont } from './layoutConstants';

/** The family every measured text is drawn in; the drawing names it too, so both agree. */
export const TEXT_FONT_FAMILY = 'ui-sans-serif, system-ui, -apple-system, BlinkMacSystemFont, sans-serif';

type FontWeight = TextFont['weight'];

// Widths of texts measured whole are remembered per font and text; long texts
// are measured every time so that a few huge notes cannot fill the cache.
const CACHEABLE_TEXT_LENGTH = 512;
const CACHE_LIMIT = 50_000;

type Context2D = { font: string; measureText(text: string): { width: number } };

let context: Context2D | null = null;
let contextUnavailable = false;
let contextFont = '';
const widthCache = new Map<string, number>();

function drawingContext(): Context2D | null {
  if (context || contextUnavailable) return context;
  // A detached page canvas measures faster than an OffscreenCanvas; workers only have the latter.
  try {
    if (typeof document !== 'undefined') {
      context = document.createElement('canvas').getContext('2d') as Context2D | null;
    } else if (typeof OffscreenCanvas !== 'undefined') {
      context = new OffscreenCanvas(1, 1).getContext('2d') as Context2D | null;
    }
  } catch {
    context = null;
  }
  contextUnavailable = context === null;
  return context;
}

// Font texts by size and weight: made once, since a fresh text per measurement costs more than the sum itself.
const fontsBySize = new Map<number, Map<FontWeight, string>>();

function fontOf(fontSize: number, fontWeight: FontWeight): string {
  let fonts = fontsBySize.get(fontSize);
  if (!fonts) {
    fonts = new Map();
    fontsBySize.set(fontSize, fonts);
  }
  let font = fonts.get(fontWeight);
  if (font === undefined) {
    font = fontWeight === 'normal' ? `${fontSize}px ${TEXT_FONT_FAMILY}` : `${fontWeight} ${fontSize}px ${TEXT_FONT_FAMILY}`;
    fonts.set(fontWeight, font);
  }
  return font;
}

function measureWhole(ctx: Context2D, text: string, font: string): number {
  if (contextFont !== font) {
    ctx.font = font;
    contextFont = font;
  }
  return ctx.measureText(text).width;
}

// Printable Latin letters, digits and punctuation (no soft hyphen, no combining
// marks): such text shapes glyph by glyph, with kerning between neighbours at most.
function isPairwiseCode(code: number): boolean {
  return (code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0x17f && code !== 0xad);
}
// Texts that would show ligatures, contextual forms or kerning beyond pairs if the font had them.
const PAIRWISE_PROBES = ['office affluent', 'AVATAR Ty. LT', 'Plan 1234, -> 12:30 fi fl', 'Grüße Straße Œuvre'];
// Some fonts nudge a few three-letter runs by a thousandth of an em (DejaVu Sans Bold's "ffl", for one);
// sums that far off still fit every box, whose insets are many pixels wide. A real ligature is pixels off.
const PAIRWISE_TOLERANCE = 0.05;

/**
 * Widths of Latin text in one font, from the advance of each character and the
 * adjustment each neighbouring pair adds, both measured once. A canvas
 * measurement costs far more than the sum, and the pairs of a map repeat a lot.
 */
class PairwiseWidths {
  private readonly advances = new Map<number, number>();
  private readonly pairAdjustments = new Map<number, number>();
  /** False when the font shapes beyond pairs, so the sums would differ visibly from a measurement. */
  readonly exact: boolean;

  constructor(
    private readonly ctx: Context2D,
    private readonly font: string,
  ) {
    this.exact = PAIRWISE_PROBES.every((probe) => Math.abs(this.width(probe)! - measureWhole(ctx, probe, font)) < PAIRWISE_TOLERANCE);
  }

  private advance(code: number): number {
    let width = this.advances.get(code);
    if (width === undefined) {
      width = measureWhole(this.ctx, String.fromCharCode(code), this.font);
      this.advances.set(code, width);
    }
    return width;
  }

  private pairAdjustment(first: number, second: number): number {
    const key = first * 0x10000 + second;
    let adjustment = this.pairAdjustments.get(key);
    if (adjustment === undefined) {
      const pair = String.fromCharCode(first, second);
      adjustment = measureWhole(this.ctx, pair, this.font) - this.advance(first) - this.advance(second);
      this.pairAdjustments.set(key, adjustment);
    }
    return adjustment;
  }

  /** The width of a non-empty text, or null when it holds a character outside the pairwise set. */
  width(text: string): number | null {
    let previous = text.charCodeAt(0);
    if (!isPairwiseCode(previous)) return null;
    let total = this.advance(previous);
    for (let i = 1; i < text.length; i += 1) {
      const code = text.charCodeAt(i);
      if (!isPairwiseCode(code)) return null;
      total += this.advance(code) + this.pairAdjustment(previous, code);
      previous = code;
    }
    return total;
  }
}

const pairwiseByFont = new Map<string, PairwiseWidths | null>();

function pairwiseWidths(ctx: Context2D, font: string): PairwiseWidths | null {
  let pairwise = pairwiseByFont.get(font);
  if (pairwise === undefined) {
    const candidate = new PairwiseWidths(ctx, font);
    pairwise = candidate.exact ? candidate : null;
    pairwiseByFont.set(font, pairwise);
  }
  return pairwise;
}

function cachedWholeWidth(ctx: Context2D, text: string, font: string): number {
  if (text.length > CACHEABLE_TEXT_LENGTH) return measureWhole(ctx, text, font);
  const key = `${font}|${text}`;
  let width = widthCache.get(key);
  if (width === undefined) {
    width = measureWhole(ctx, text, font);
    if (widthCache.size >= CACHE_LIMIT) widthCache.clear();
    widthCache.set(key, width);
  }
  return width;
}

/**
 * Width in pixels of one line of text in the given size and weight, through
 * one shared off-screen drawing context; without one, an estimate of
 * 0.6 × size per character.
 */
export function measureTextWidth(text: string, fontSize = 14, fontWeight: FontWeight = 'normal'): number {
  const ctx = drawingContext();
  if (!ctx) return text.length * fontSize * 0.6;
  const shown = text || ' ';
  const font = fontOf(fontSize, fontWeight);
  return pairwiseWidths(ctx, font)?.width(shown) ?? cachedWholeWidth(ctx, shown, font);
}
