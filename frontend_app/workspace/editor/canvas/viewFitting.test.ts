import { describe, expect, it } from 'vitest';
import type { LayoutBox } from '../core/layout';
import { fitView, panToShow } from './viewFitting';

const box = (x: number, y: number, w: number, h: number) => ({ x, y, w, h }) as LayoutBox;

describe('fitting the map', () => {
  it('frames every box with 60 px padding', () => {
    const fitted = fitView([box(0, 0, 100, 40), box(400, 200, 100, 40)], 620, 480)!;
    // Width 500 → (620-120)/500 = 1; height 240 → (480-120)/240 = 1.5; the smaller wins.
    expect(fitted.zoom).toBe(1);
    expect(fitted.pan).toEqual({ x: 60, y: 60 });
  });

  it.each([
    ['a tiny map is capped at zoom 2', [box(10, 10, 10, 10)], 2],
    ['a huge map is clamped at 0.3', [box(0, 0, 100_000, 40)], 0.3],
  ])('%s', (_name, boxes, zoom) => {
    expect(fitView(boxes, 800, 600)!.zoom).toBe(zoom);
  });

  it('does nothing without boxes', () => {
    expect(fitView([], 800, 600)).toBeNull();
  });
});

describe('panning to the selection', () => {
  it.each([
    ['inside the margins: no move', box(100, 200, 50, 20), { x: 0, y: 0 }],
    ['left of 60 moves right', box(-40, 200, 50, 20), { x: 100, y: 0 }],
    ['beyond the right edge moves left', box(900, 200, 50, 20), { x: -210, y: 0 }],
    ['above 120 moves down', box(100, -10, 50, 20), { x: 0, y: 130 }],
    ['below the bottom moves up', box(100, 600, 50, 20), { x: 0, y: -80 }],
  ])('%s', (_name, selected, shift) => {
    expect(panToShow(selected, { x: 0, y: 0 }, 1, 800, 600)).toEqual(shift);
  });
});
