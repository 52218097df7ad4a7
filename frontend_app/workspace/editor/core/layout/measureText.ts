const FONT_FAMILY = 'ui-sans-serif, system-ui, -apple-system, BlinkMacSystemFont, sans-serif';
// Widths are remembered per size and text; long texts are measured every time
// so that a few huge notes cannot fill the cache.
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

function measureUncached(text: string, fontSize: number): number {
  const ctx = drawingContext();
  if (!ctx) return text.length * fontSize * 0.6;
  const font = `${fontSize}px ${FONT_FAMILY}`;
  if (contextFont !== font) {
    ctx.font = font;
    contextFont = font;
  }
  return ctx.measureText(text || ' ').width;
}

/**
 * Width in pixels of one line of text, through one shared off-screen drawing
 * context; without one, an estimate of 0.6 × size per character.
 */
export function measureTextWidth(text: string, fontSize = 14): number {
  if (text.length > CACHEABLE_TEXT_LENGTH) return measureUncached(text, fontSize);
  const key = `${fontSize}|${text}`;
  let width = widthCache.get(key);
  if (width === undefined) {
    width = measureUncached(text, fontSize);
    if (widthCache.size >= CACHE_LIMIT) widthCache.clear();
    widthCache.set(key, width);
  }
  return width;
}
