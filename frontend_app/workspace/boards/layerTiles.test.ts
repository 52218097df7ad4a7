import { describe, expect, it } from 'vitest';
import { TileBudget, tilesNearestFirst } from './layerTiles';

describe('cutting a layer into tiles', () => {
  it.each([
    ['a store of whole tiles', 1024, 768, 256],
    ['edges narrower than a tile', 1000, 530, 256],
    ['a store smaller than one tile', 90, 40, 256],
  ])('covers %s exactly once, nearest the centre first', (_, width, height, size) => {
    const tiles = tilesNearestFirst(width, height, size, width / 2, height / 2);
    const covered = new Uint8Array(width * height);
    for (const tile of tiles) {
      expect(tile.width).toBeLessThanOrEqual(size);
      expect(tile.height).toBeLessThanOrEqual(size);
      for (let y = tile.y; y < tile.y + tile.height; y += 1) for (let x = tile.x; x < tile.x + tile.width; x += 1) covered[y * width + x] += 1;
    }
    expect(covered.every((count) => count === 1)).toBe(true);
    const distances = tiles.map((tile) => Math.hypot(tile.x + tile.width / 2 - width / 2, tile.y + tile.height / 2 - height / 2));
    expect(distances).toEqual([...distances].sort((a, b) => a - b));
  });
});

describe('the time given to tiles in a frame', () => {
  it('always allows the first tile, then as many as the share holds with the copy counted', () => {
    const budget = new TileBudget(6);
    expect(budget.roomFor(0, 50)).toBe(true);
    // Until measured, a copy is taken to cost as much as the drawing: three tiles of 1 ms fill the 6 ms, a fourth would not fit.
    expect(budget.roomFor(2, 2)).toBe(true);
    expect(budget.roomFor(3, 3)).toBe(false);
    // A canvas that draws at once copies cheaply: more tiles fit.
    for (let i = 0; i < 10; i += 1) budget.record(2, 0);
    expect(budget.roomFor(4, 4)).toBe(true);
    // A canvas that draws when copied makes each tile cost several times its drawing.
    for (let i = 0; i < 10; i += 1) budget.record(2, 10);
    expect(budget.roomFor(1, 1)).toBe(false);
  });
});
