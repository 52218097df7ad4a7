import { rectsOverlap, type Rect } from './boardGeometry';

/** Buckets across an area a side: enough that a small part of it looks at a few of its entries. */
const BUCKETS_A_SIDE = 32;
/** An entry over more buckets than this is kept apart and looked at for every part. */
const MOST_BUCKETS = 16;

/**
 * Rectangles within an area, numbered in the order they were added, bucketed by where they lie:
 * a question about a small part of the area looks at the entries near it, not at all of them.
 */
export class AreaIndex {
  private readonly buckets: number[][];
  private readonly wide: number[] = [];
  private readonly rects: Rect[] = [];
  private readonly bucketWidth: number;
  private readonly bucketHeight: number;

  constructor(private readonly area: Rect) {
    this.bucketWidth = Math.max(1e-9, (area.right - area.left) / BUCKETS_A_SIDE);
    this.bucketHeight = Math.max(1e-9, (area.bottom - area.top) / BUCKETS_A_SIDE);
    this.buckets = Array.from({ length: BUCKETS_A_SIDE * BUCKETS_A_SIDE }, () => []);
  }

  private span(rect: Rect) {
    const column = (x: number) => Math.min(BUCKETS_A_SIDE - 1, Math.max(0, Math.floor((x - this.area.left) / this.bucketWidth)));
    const row = (y: number) => Math.min(BUCKETS_A_SIDE - 1, Math.max(0, Math.floor((y - this.area.top) / this.bucketHeight)));
    return { left: column(rect.left), right: column(rect.right), top: row(rect.top), bottom: row(rect.bottom) };
  }

  /** Adds a rectangle; answers its number. */
  add(rect: Rect): number {
    const index = this.rects.length;
    this.rects.push(rect);
    const { left, right, top, bottom } = this.span(rect);
    if ((right - left + 1) * (bottom - top + 1) > MOST_BUCKETS) {
      this.wide.push(index);
      return index;
    }
    for (let r = top; r <= bottom; r += 1) for (let c = left; c <= right; c += 1) this.buckets[r * BUCKETS_A_SIDE + c]?.push(index);
    return index;
  }

  /** The numbers of the rectangles that overlap `visible`, in the order they were added. */
  overlapping(visible: Rect): number[] {
    const found = new Set<number>(this.wide);
    const { left, right, top, bottom } = this.span(visible);
    for (let r = top; r <= bottom; r += 1) for (let c = left; c <= right; c += 1) for (const index of this.buckets[r * BUCKETS_A_SIDE + c] ?? []) found.add(index);
    return [...found].filter((index) => rectsOverlap(this.rects[index] as Rect, visible)).sort((a, b) => a - b);
  }
}
