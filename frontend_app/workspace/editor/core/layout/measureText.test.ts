// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

/**
 * A drawing context whose font kerns two pairs, draws a combining accent with
 * no advance, and optionally joins "ffi" into one narrower glyph.
 */
function fakeContext(withLigature: boolean) {
  const advance = (ch: string) => (ch === '\u0301' ? 0 : ch === ' ' ? 4 : 7 + (ch.charCodeAt(0) % 5) * 0.25);
  const kerning: Record<string, number> = { AV: -1.5, Ty: -0.75 };
  return {
    font: '',
    measureText(text: string) {
      const scale = Number.parseFloat(this.font) / 14;
      let width = 0;
      for (let i = 0; i < text.length; i += 1) width += advance(text[i]!) + (i > 0 ? (kerning[text.slice(i - 1, i + 1)] ?? 0) : 0);
      if (withLigature) width -= 2 * text.split('ffi').length - 2;
      return { width: width * scale };
    },
  };
}

async function measureWith(withLigature: boolean) {
  vi.resetModules();
  const ctx = fakeContext(withLigature);
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(ctx as unknown as CanvasRenderingContext2D);
  const { measureTextWidth } = await import('./measureText');
  const whole = (text: string, size: number) => {
    ctx.font = `${size}px sans-serif`;
    return ctx.measureText(text).width;
  };
  return { measureTextWidth, whole };
}

afterEach(() => vi.restoreAllMocks());

describe('text widths through a drawing context', () => {
  const texts = ['AVATAR Type', 'office of the Tyrant', 'Grüße, Œuvre 12:30', 'Cafe\u0301 AV', '日本語 AV', ''];

  it.each([
    ['a font that kerns pairs only', false],
    ['a font with a three-letter ligature', true],
  ])('matches measuring the whole text with %s', async (_label, withLigature) => {
    const { measureTextWidth, whole } = await measureWith(withLigature);
    for (const size of [14, 10]) {
      for (const text of texts) expect(measureTextWidth(text, size), `${text} at ${size}`).toBeCloseTo(whole(text || " ", size), 9);
    }
  });
});
