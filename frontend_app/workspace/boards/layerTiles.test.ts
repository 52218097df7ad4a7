import { describe, expect, it } from 'vitest';
import { quarterTiles, roomForAnotherTile, takeNextTile, tileIntersection, tilesNearestFirst, uncoveredParts, wrappedPieces, type Tile } from './layerTiles';

describe('cutting a layer into tiles', () => {
  it.each([
    ['a store of whole tiles', 1024, 768, 256],
    ['edges narrower than a tile', 1000, 530, 256],
    ['a store smaller than one tile', 90, 40, 256],
  ])('covers %s exactly once, nearest the centre first, and again once cut into quarters', (_, width, height, size) => {
    const coversOnce = (tiles: Tile[]) => {
      const covered = new Uint8Array(width * height);
      for (const tile of tiles) {
        for (let y = tile.y; y < tile.y + tile.height; y += 1) for (let x = tile.x; x < tile.x + tile.width; x += 1) covered[y * width + x] += 1;
      }
      return covered.every((count) => count === 1);
    };
    const tiles = tilesNearestFirst(width, height, size, width / 2, height / 2);
    expect(tiles.every((tile) => tile.width <= size && tile.height <= size)).toBe(true);
    expect(coversOnce(tiles)).toBe(true);
    const distances = tiles.map((tile) => Math.hypot(tile.x + tile.width / 2 - width / 2, tile.y + tile.height / 2 - height / 2));
    expect(distances).toEqual([...distances].sort((a, b) => a - b));
    // Quartered twice, tiles 64 pixels across or less kept whole: still every pixel once, the first tile's pieces first.
    const quartered = quarterTiles(quarterTiles(tiles, 64), 64);
    expect(coversOnce(quartered)).toBe(true);
    const first = tiles[0] as Tile;
    const inFirst = (tile: Tile) => tile.x >= first.x && tile.y >= first.y && tile.x + tile.width <= first.x + first.width && tile.y + tile.height <= first.y + first.height;
    const piecesOfFirst = quartered.filter(inFirst).length;
    expect(quartered.slice(0, piecesOfFirst).every(inFirst)).toBe(true);
    // Cut only around the first tile: those touching it in quarters, the others whole, still every pixel once.
    const around = quarterTiles(tiles, 64, { x: first.x - 1, y: first.y - 1, width: first.width + 2, height: first.height + 2 });
    expect(coversOnce(around)).toBe(true);
    const touching = tiles.filter((tile) => tile.x <= first.x + first.width && first.x <= tile.x + tile.width && tile.y <= first.y + first.height && first.y <= tile.y + tile.height);
    const cuttable = (tile: Tile) => tile.width > 64 && tile.height > 64;
    expect(around).toHaveLength(tiles.length + 3 * touching.filter(cuttable).length);
  });
});

describe('choosing the next tile', () => {
  // A store of 4 × 3 tiles of 100, nearest its centre first; the screen is the middle 200 × 100 at first.
  const ordered = () => tilesNearestFirst(400, 300, 100, 200, 150);
  const screen = { x: 100, y: 100, width: 200, height: 100 };

  it('takes every tile on the screen before any beyond it, then the rest in their order', () => {
    const waiting = ordered();
    const taken = Array.from({ length: 12 }, () => takeNextTile(waiting, screen));
    const onScreen = (tile: { x: number; y: number }) => tile.x >= 100 && tile.x < 300 && tile.y === 100;
    expect(taken.slice(0, 2).every((tile) => tile && onScreen(tile))).toBe(true);
    expect(taken.slice(2).some((tile) => tile && onScreen(tile))).toBe(false);
    expect(waiting).toEqual([]);
    expect(takeNextTile(waiting, screen)).toBeUndefined();
  });

  it('follows the screen when it moved since the tiles were ordered', () => {
    const waiting = ordered();
    const panned = { x: 300, y: 200, width: 100, height: 100 };
    expect(takeNextTile(waiting, panned)).toEqual({ x: 300, y: 200, width: 100, height: 100 });
    expect(waiting).toHaveLength(11);
  });
});

describe('the time given to tiles in a frame', () => {
  it.each([
    ['the first tile, however slow the frame already is', 0, 50, true],
    ['a second tile after a quick first', 1, 2, true],
    ['a fourth after three that filled half the share', 3, 3, true],
    ['a fifth that would end just past the share', 4, 5, false],
    ['another after one tile that took the whole share', 1, 6, false],
  ])('%s', (_, tilesSoFar, elapsedMs, expected) => {
    expect(roomForAnotherTile(tilesSoFar, elapsedMs, 6)).toBe(expected);
  });
});

describe('what areas leave of a tile', () => {
  const tile: Tile = { x: 100, y: 100, width: 100, height: 100 };
  const leftArea = (areas: readonly Tile[]) => uncoveredParts(tile, areas).reduce((sum, part) => sum + part.width * part.height, 0);
  it.each([
    ['one area around it', [{ x: 0, y: 0, width: 300, height: 300 }], 0],
    ['two areas side by side that meet across it', [{ x: 0, y: 0, width: 150, height: 300 }, { x: 150, y: 0, width: 150, height: 300 }], 0],
    ['areas that leave a one pixel gap', [{ x: 0, y: 0, width: 150, height: 300 }, { x: 151, y: 0, width: 150, height: 300 }], 100],
    ['overlapping areas that leave a corner', [{ x: 0, y: 0, width: 300, height: 150 }, { x: 0, y: 0, width: 150, height: 300 }, { x: 0, y: 100, width: 150, height: 300 }], 50 * 50],
    ['areas elsewhere only', [{ x: 300, y: 0, width: 100, height: 100 }], 100 * 100],
    ['no areas', [], 100 * 100],
  ] as const)('%s', (_, areas, expected) => {
    expect(leftArea(areas)).toBe(expected);
  });

  it('leaves parts that no area touches', () => {
    const areas = [{ x: 0, y: 0, width: 150, height: 300 }, { x: 140, y: 0, width: 300, height: 120 }];
    for (const part of uncoveredParts(tile, areas)) for (const held of areas) expect(tileIntersection(part, held)).toBeNull();
  });

  it('shares between two areas only what both hold', () => {
    expect(tileIntersection(tile, { x: 150, y: 50, width: 100, height: 100 })).toEqual({ x: 150, y: 100, width: 50, height: 50 });
    expect(tileIntersection(tile, { x: 200, y: 100, width: 10, height: 10 })).toBeNull();
  });
});

describe('a store that wraps around', () => {
  // A store 100 × 80 whose picture's top-left corner lies at (origin x, origin y): each pixel of
  // the tile must land exactly once, at ((x + origin x) mod 100, (y + origin y) mod 80).
  it.each([
    ['unwrapped, where it is', { x: 10, y: 20, width: 30, height: 30 }, 0, 0, 1],
    ['wholly past the seam', { x: 40, y: 45, width: 30, height: 30 }, 70, 40, 1],
    ['across the seam one way', { x: 50, y: 10, width: 40, height: 20 }, 30, 0, 2],
    ['across both seams', { x: 60, y: 50, width: 40, height: 30 }, 20, 10, 4],
    ['at an origin moved back', { x: 0, y: 0, width: 100, height: 80 }, -130, -25, 4],
    ['ending just at the seam', { x: 20, y: 0, width: 50, height: 10 }, 30, 0, 1],
  ])('puts each pixel of a tile %s once, in its place', (_, tile, originX, originY, pieceCount) => {
    const pieces = wrappedPieces(tile, originX, originY, 100, 80);
    expect(pieces).toHaveLength(pieceCount);
    const landed = new Map<string, string>();
    for (const { part, x, y } of pieces) {
      expect(x >= 0 && y >= 0 && x + part.width <= 100 && y + part.height <= 80).toBe(true);
      for (let dy = 0; dy < part.height; dy += 1) {
        for (let dx = 0; dx < part.width; dx += 1) landed.set(`${part.x + dx},${part.y + dy}`, `${x + dx},${y + dy}`);
      }
    }
    expect(landed.size).toBe(tile.width * tile.height);
    const mod = (value: number, size: number) => ((value % size) + size) % size;
    for (const [from, to] of landed) {
      const [px, py] = from.split(',').map(Number) as [number, number];
      expect(to).toBe(`${mod(px + originX, 100)},${mod(py + originY, 80)}`);
    }
  });
});
