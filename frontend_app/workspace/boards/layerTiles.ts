/** A rectangle of a layer's backing store, in device pixels. */
export interface Tile {
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * The backing store cut into tiles of `size` device pixels (smaller at the right and bottom
 * edges), those nearest the point (`centreX`, `centreY`) first, so what the eye rests on comes
 * first.
 */
export function tilesNearestFirst(backingWidth: number, backingHeight: number, size: number, centreX: number, centreY: number): Tile[] {
  const tiles: (Tile & { distance: number })[] = [];
  for (let y = 0; y < backingHeight; y += size) {
    for (let x = 0; x < backingWidth; x += size) {
      const width = Math.min(size, backingWidth - x);
      const height = Math.min(size, backingHeight - y);
      tiles.push({ x, y, width, height, distance: Math.hypot(x + width / 2 - centreX, y + height / 2 - centreY) });
    }
  }
  return tiles.sort((a, b) => a.distance - b.distance).map(({ x, y, width, height }) => ({ x, y, width, height }));
}

export const overlaps = (tile: Tile, area: Tile) =>
  tile.x < area.x + area.width && area.x < tile.x + tile.width && tile.y < area.y + area.height && area.y < tile.y + tile.height;

/**
 * Each tile cut into four, in the same order; those no wider or taller than `minimum`, and with
 * `near` those that do not touch it, are kept whole.
 */
export function quarterTiles(tiles: readonly Tile[], minimum: number, near?: Tile): Tile[] {
  return tiles.flatMap((tile) => {
    if (tile.width <= Math.max(1, minimum) || tile.height <= Math.max(1, minimum)) return [tile];
    if (near && !overlaps(tile, near)) return [tile];
    const left = Math.ceil(tile.width / 2);
    const top = Math.ceil(tile.height / 2);
    return [
      { x: tile.x, y: tile.y, width: left, height: top },
      { x: tile.x + left, y: tile.y, width: tile.width - left, height: top },
      { x: tile.x, y: tile.y + top, width: left, height: tile.height - top },
      { x: tile.x + left, y: tile.y + top, width: tile.width - left, height: tile.height - top },
    ];
  });
}

/**
 * Takes out of `waiting` (in the order to draw them) the first tile that overlaps `area`, the
 * part of the store on the screen, else the first of all: what shows comes before what may show
 * after a pan.
 */
export function takeNextTile(waiting: Tile[], area: Tile): Tile | undefined {
  const index = Math.max(0, waiting.findIndex((tile) => overlaps(tile, area)));
  return waiting.splice(index, 1)[0];
}

/**
 * Whether another tile fits in a frame's share of time after `tilesSoFar` tiles took `elapsedMs`,
 * each drawn and copied to the screen (so the time is all they cost), taking the next to cost
 * what they did on average. The first always fits, so the work ends.
 */
export function roomForAnotherTile(tilesSoFar: number, elapsedMs: number, frameShareMs: number): boolean {
  if (tilesSoFar === 0) return true;
  return elapsedMs + elapsedMs / tilesSoFar <= frameShareMs;
}

/** The smallest tile around all of `tiles` (at least one). */
export function tileAround(tiles: readonly Tile[]): Tile {
  const left = Math.min(...tiles.map((tile) => tile.x));
  const top = Math.min(...tiles.map((tile) => tile.y));
  const right = Math.max(...tiles.map((tile) => tile.x + tile.width));
  const bottom = Math.max(...tiles.map((tile) => tile.y + tile.height));
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/** The part two areas share, or null when they do not overlap. */
export function tileIntersection(a: Tile, b: Tile): Tile | null {
  const x = Math.max(a.x, b.x);
  const y = Math.max(a.y, b.y);
  const right = Math.min(a.x + a.width, b.x + b.width);
  const bottom = Math.min(a.y + a.height, b.y + b.height);
  return x < right && y < bottom ? { x, y, width: right - x, height: bottom - y } : null;
}

/** What is left of `part` outside `area`: up to four pieces. */
function outside(part: Tile, area: Tile): Tile[] {
  const shared = tileIntersection(part, area);
  if (!shared) return [part];
  const pieces: Tile[] = [];
  const partRight = part.x + part.width;
  const partBottom = part.y + part.height;
  const sharedRight = shared.x + shared.width;
  const sharedBottom = shared.y + shared.height;
  if (shared.y > part.y) pieces.push({ x: part.x, y: part.y, width: part.width, height: shared.y - part.y });
  if (sharedBottom < partBottom) pieces.push({ x: part.x, y: sharedBottom, width: part.width, height: partBottom - sharedBottom });
  if (shared.x > part.x) pieces.push({ x: part.x, y: shared.y, width: shared.x - part.x, height: shared.height });
  if (sharedRight < partRight) pieces.push({ x: sharedRight, y: shared.y, width: partRight - sharedRight, height: shared.height });
  return pieces;
}

/** The parts of `tile` that none of `areas` (which may overlap each other) covers. */
export function uncoveredParts(tile: Tile, areas: readonly Tile[]): Tile[] {
  let uncovered: Tile[] = [tile];
  for (const area of areas) {
    if (uncovered.length === 0) break;
    uncovered = uncovered.flatMap((part) => outside(part, area));
  }
  return uncovered;
}

/** Whether `areas` (which may overlap each other) together cover the whole tile. */
export const coveredBy = (tile: Tile, areas: readonly Tile[]) => uncoveredParts(tile, areas).length === 0;

/** A part of a tile as it lies in a store that wraps around: where in the tile, and where in the store. */
export interface WrappedPiece {
  /** The piece in the coordinates the tile is given in. */
  part: Tile;
  /** Where the piece's top-left corner lies in the store. */
  x: number;
  y: number;
}

/**
 * Where `tile` (of a store `width` × `height`, in its own coordinates) lies in a store whose
 * contents are kept turned around, its top-left corner at (`originX`, `originY`): up to four
 * pieces, cut where the store's edges wrap around. A tile wholly within the store, at origin 0,
 * is one piece where it is.
 */
export function wrappedPieces(tile: Tile, originX: number, originY: number, width: number, height: number): WrappedPiece[] {
  const cut = (start: number, length: number, origin: number, size: number) => {
    const at = (((start + origin) % size) + size) % size;
    const first = Math.min(length, size - at);
    return first < length ? [{ start, length: first, at }, { start: start + first, length: length - first, at: 0 }] : [{ start, length, at }];
  };
  const pieces: WrappedPiece[] = [];
  for (const row of cut(tile.y, tile.height, originY, height)) {
    for (const column of cut(tile.x, tile.width, originX, width)) {
      pieces.push({ part: { x: column.start, y: row.start, width: column.length, height: row.length }, x: column.at, y: row.at });
    }
  }
  return pieces;
}
