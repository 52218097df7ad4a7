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

/** How much of each new measurement goes into the running estimate. */
const WEIGHT = 0.5;

/**
 * Decides how many tiles fit in a frame's share of time. A canvas may draw lazily, when its
 * picture is first copied, so besides the time spent issuing a tile's drawing the budget learns
 * how much the later copy adds for each ms of it, and counts both.
 */
export class TileBudget {
  /** Copy time per ms of drawing, learnt from the frames so far. */
  private copyPerDrawMs = 1;

  constructor(private readonly frameShareMs: number) {}

  /** Whether another tile fits after `drawMs` spent drawing this frame; the first always does, so the work ends. */
  roomFor(tilesSoFar: number, drawMs: number): boolean {
    if (tilesSoFar === 0) return true;
    const perTile = drawMs / tilesSoFar;
    return (drawMs + perTile) * (1 + this.copyPerDrawMs) <= this.frameShareMs;
  }

  /** What a frame's tiles cost: the time spent issuing them and the copy that followed. */
  record(drawMs: number, copyMs: number) {
    if (!(drawMs > 0) || !Number.isFinite(copyMs)) return;
    this.copyPerDrawMs = (1 - WEIGHT) * this.copyPerDrawMs + WEIGHT * Math.max(0, copyMs / drawMs);
  }
}
