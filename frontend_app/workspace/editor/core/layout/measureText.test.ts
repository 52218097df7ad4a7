// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

const WEIGHT_WIDENING: Record<string, number> = { normal: 1, '600': 1.05, bold: 1.1 };

/**
 * A drawing context whose font kerns two pairs, draws a combining accent with
 * no advance, narrows each "ffi" by the given width (a ligature, or a faint
 * contextual nudge), widens its heavier weights, and counts its measurements.
 */
function fakeContext(ffiNarrowing: number) {
  const advance = (ch: string) => (ch === '\u0301' ? 0 : ch === ' ' ? 4 : 7 + (ch.charCodeAt(0) % 5) * 0.25);
  const kerning: Record<string, number> = { AV: -1.5, Ty: -0.75 };
  return {
    font: '',
    measurements: 0,
    measureText(text: string) {
      this.measurements += 1;
      const [, weight = 'normal', size] = /^(?:(\S+) )?([\d.]+)px /.exec(this.font)!;
      const scale = (Number.parseFloat(size!) / 14) * WEIGHT_WIDENING[weight]!;
      let width = 0;
      for (let i = 0; i < text.length; i += 1) width += advance(text[i]!) + (i > 0 ? (kerning[text.slice(i - 1, i + 1)] ?? 0) : 0);
      width -= ffiNarrowing * (text.split('ffi').length - 1);
      return { width: width * scale };
    },
  };
}

async function measureWith(ffiNarrowing: number) {
  vi.resetModules();
  const ctx = fakeContext(ffiNarrowing);
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(ctx as unknown as CanvasRenderingContext2D);
  const { measureTextWidth } = await import('./measureText');
  const whole = (text: string, size: number, weight = 'normal') => {
    ctx.font = weight === 'normal' ? `${size}px sans-serif` : `${weight} ${size}px sans-serif`;
    return ctx.measureText(text).width;
  };
  return { measureTextWidth, whole, ctx };
}

afterEach(() => vi.restoreAllMocks());

describe('text widths through a drawing context', () => {
  const texts = ['AVATAR Type', 'office of the Tyrant', 'Grüße, Œuvre 12:30', 'Cafe\u0301 AV', '日本語 AV', ''];

  it.each([
    ['a font that kerns pairs only', 0],
    ['a font with a three-letter ligature', 2],
  ])('matches measuring the whole text with %s', async (_label, ffiNarrowing) => {
    const { measureTextWidth, whole } = await measureWith(ffiNarrowing);
    for (const size of [14, 10]) {
      for (const text of texts) expect(measureTextWidth(text, size), `${text} at ${size}`).toBeCloseTo(whole(text || " ", size), 9);
    }
  });

  it('measures each weight of one size in that weight, whatever was measured before', async () => {
    const { measureTextWidth, whole } = await measureWith(0);
    const weights = ['normal', 'bold', 600, 'normal', 600, 'bold'] as const;
    for (const weight of weights) {
      for (const text of texts) {
        expect(measureTextWidth(text, 13, weight), `${text} in ${weight}`).toBeCloseTo(whole(text || ' ', 13, String(weight)), 9);
      }
    }
    expect(measureTextWidth('Plans', 13, 'bold')).toBeGreaterThan(measureTextWidth('Plans', 13));
  });

  it('sums the widths of a font that nudges a three-letter run by a hair, without measuring each new text', async () => {
    const { measureTextWidth, whole, ctx } = await measureWith(0.013);
    for (const text of texts) expect(Math.abs(measureTextWidth(text, 13, 'bold') - whole(text || ' ', 13, 'bold'))).toBeLessThan(0.05);
    const before = ctx.measurements;
    for (let i = 0; i < 500; i += 1) measureTextWidth(`office ${i} AVATAR`, 13, 'bold');
    expect(ctx.measurements - before).toBeLessThan(250);
  });
});
