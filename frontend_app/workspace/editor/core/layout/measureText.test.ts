// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

const WEIGHT_WIDENING: Record<string, number> = { normal: 1, '600': 1.05, bold: 1.1 };

/**
 * A drawing context whose font kerns two pairs, draws a combining accent with
 * no advance, optionally joins "ffi" into one narrower glyph, and widens its
 * heavier weights.
 */
function fakeContext(withLigature: boolean) {
  const advance = (ch: string) => (ch === '\u0301' ? 0 : ch === ' ' ? 4 : 7 + (ch.charCodeAt(0) % 5) * 0.25);
  const kerning: Record<string, number> = { AV: -1.5, Ty: -0.75 };
  return {
    font: '',
    measureText(text: string) {
      const [, weight = 'normal', size] = /^(?:(\S+) )?([\d.]+)px /.exec(this.font)!;
      const scale = (Number.parseFloat(size!) / 14) * WEIGHT_WIDENING[weight]!;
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
  const whole = (text: string, size: number, weight = 'normal') => {
    ctx.font = weight === 'normal' ? `${size}px sans-serif` : `${weight} ${size}px sans-serif`;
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

  it('measures each weight of one size in that weight, whatever was measured before', async () => {
    const { measureTextWidth, whole } = await measureWith(false);
    const weights = ['normal', 'bold', 600, 'normal', 600, 'bold'] as const;
    for (const weight of weights) {
      for (const text of texts) {
        expect(measureTextWidth(text, 13, weight), `${text} in ${weight}`).toBeCloseTo(whole(text || ' ', 13, String(weight)), 9);
      }
    }
    expect(measureTextWidth('Plans', 13, 'bold')).toBeGreaterThan(measureTextWidth('Plans', 13));
  });
});
