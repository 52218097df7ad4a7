import { exportVariableResolver } from './exportCssVars';
import { watermarkDate } from './exportWatermark';
import { pictureSize, rasterScale, unionOfBoxes } from './rasterSize';

describe('picture size and scale', () => {
  it.each([
    ['a large map is scaled to sixteen million pixels', { x: 0, y: 0, width: 7000, height: 5000 }, [7080, 5160], [4685, 3415]],
    ['a long map is bounded by the side limit', { x: -10, y: 5, width: 20000, height: 300 }, [20080, 460], [16384, 375]],
    ['a small map is drawn at twice its size', { x: 3, y: 4, width: 100.2, height: 50 }, [181, 210], [362, 420]],
  ])('%s', (_case, box, size, canvas) => {
    const { width, height } = pictureSize(box);
    expect([width, height]).toEqual(size);
    const { canvasWidth, canvasHeight, scale } = rasterScale(width, height);
    expect([canvasWidth, canvasHeight]).toEqual(canvas);
    expect(canvasWidth * canvasHeight).toBeLessThanOrEqual(16_000_000 + canvasWidth + canvasHeight);
    expect(scale).toBeLessThanOrEqual(2);
  });

  it('takes the union of the boxes that have a size', () => {
    expect(
      unionOfBoxes([
        { x: 10, y: 20, width: 100, height: 50 },
        { x: 0, y: 0, width: 0, height: 0 },
        { x: -5, y: 30, width: 20, height: 60 },
      ]),
    ).toEqual({ x: -5, y: 20, width: 115, height: 70 });
    expect(unionOfBoxes([{ x: 5, y: 5, width: 0, height: 0 }])).toBeNull();
  });
});

describe('style variables in the exported drawing', () => {
  const values: Record<string, string> = { '--mm-node-fill': ' #1e293b ', '--accent': '#7c3aed', '--mm-canvas-bg': '' };
  const read = (name: string) => values[name] ?? '';

  it.each([
    ['a known variable takes its value', 'fill="var(--mm-node-fill)"', 'fill="#1e293b"'],
    ['an empty variable takes its fallback', 'fill="var(--mm-canvas-bg, #abc )"', 'fill="#abc"'],
    ['a fallback may hold a colour function', 'stroke="var(--mm-root-stroke, rgba(0, 0, 0, 0.5))"', 'stroke="rgba(0, 0, 0, 0.5)"'],
    ['an unknown variable takes its fallback', 'fill="var(--page-only, red)"', 'fill="red"'],
    ['without a fallback it becomes transparent', 'style="fill: var(--mm-node-text); stroke: var(--other)"', 'style="fill: transparent; stroke: transparent"'],
  ])('%s', (_case, input, output) => {
    expect(exportVariableResolver(read).resolve(input)).toBe(output);
  });

  it('paints the background in the canvas colour, or the dark default', () => {
    expect(exportVariableResolver(read).background).toBe('#0f172a');
    expect(exportVariableResolver((name) => (name === '--mm-canvas-bg' ? '#f1f5f9' : '')).background).toBe('#f1f5f9');
  });
});

describe('watermark date', () => {
  it('shows the saved date, not a locale text read back as a date', () => {
    const savedOnFirstOfMarch = new Date(2025, 2, 1, 9, 30).toISOString();
    expect(watermarkDate(savedOnFirstOfMarch, 'en-GB')).toBe('01/03/2025 09:30');
    expect(watermarkDate(savedOnFirstOfMarch, 'en-US')).toMatch(/^03\/01\/2025 09:30/);
  });

  it.each(['', 'not a date'])('shows the current time for %j', (text) => {
    vi.useFakeTimers({ now: new Date(2026, 0, 2, 3, 4) });
    expect(watermarkDate(text, 'de-DE')).toBe('02.01.2026 03:04');
    vi.useRealTimers();
  });
});
