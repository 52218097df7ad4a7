import { rectsOverlap, type Rect } from './boardGeometry';

/** Buckets across an area a side: enough that a small part of it looks at a few of its entries. */
const BUCKETS_A_SIDE = 32;
/** An entry over more buckets than this is kept apart and looked at for every part. */
const MOST_BUCKETS = 16;

/**
 * Rectangles within an area, numbered in the order they were added, bucketed by where they lie:
 * a question about a small part of the area looks at the entries near it, not at all of them.
 * It is made for every picture drawn in parts, in the frame that starts drawing it: buckets are
 * made only where something lies, and a question allocates nothing but its answer.
 */
export class AreaIndex {
  private readonly buckets: (number[] | undefined)[] = new Array(BUCKETS_A_SIDE * BUCKETS_A_SIDE);
  private readonly wide: number[] = [];
  private readonly rects: Rect[] = [];
  private readonly bucketWidth: number;
  private readonly bucketHeight: number;
  /** The question each rectangle was last found for, so that one lying in several buckets counts once. */
  private foundFor = new Uint32Array(64);
  private questions = 0;

  constructor(private readonly area: Rect) {
    this.bucketWidth = Math.max(1e-9, (area.right - area.left) / BUCKETS_A_SIDE);
    this.bucketHeight = Math.max(1e-9, (area.bottom - area.top) / BUCKETS_A_SIDE);
  }

  private column(x: number): number {
    return Math.min(BUCKETS_A_SIDE - 1, Math.max(0, Math.floor((x - this.area.left) / this.bucketWidth)));
  }

  private row(y: number): number {
    return Math.min(BUCKETS_A_SIDE - 1, Math.max(0, Math.floor((y - this.area.top) / this.bucketHeight)));
  }

  /** Adds a rectangle; answers its number. */
  add(rect: Rect): number {
    const index = this.rects.length;
    this.rects.push(rect);
    if (index >= this.foundFor.length) {
      const grown = new Uint32Array(this.foundFor.length * 2);
      grown.set(this.foundFor);
      this.foundFor = grown;
    }
    const left = this.column(rect.left);
    const right = this.column(rect.right);
    const top = this.row(rect.top);
    const bottom = this.row(rect.bottom);
    if ((right - left + 1) * (bottom - top + 1) > MOST_BUCKETS) {
      this.wide.push(index);
      return index;
    }
    for (let r = top; r <= bottom; r += 1) {
      for (let c = left; c <= right; c += 1) {
        const at = r * BUCKETS_A_SIDE + c;
        const bucket = this.buckets[at];
        if (bucket) bucket.push(index);
        else this.buckets[at] = [index];
      }
    }
    return index;
  }

  /** The numbers of the rectangles that overlap `visible`, in the order they were added. */
  overlapping(visible: Rect): number[] {
    const question = (this.questions += 1);
    const found: number[] = [];
    const take = (indices: readonly number[]) => {
      for (const index of indices) {
        if (this.foundFor[index] === question) continue;
        this.foundFor[index] = question;
        if (rectsOverlap(this.rects[index] as Rect, visible)) found.push(index);
      }
    };
    take(this.wide);
    const left = this.column(visible.left);
    const right = this.column(visible.right);
    const bottom = this.row(visible.bottom);
    for (let r = this.row(visible.top); r <= bottom; r += 1) {
      for (let c = left; c <= right; c += 1) {
        const bucket = this.buckets[r * BUCKETS_A_SIDE + c];
        if (bucket) take(bucket);
      }
    }
    return found.sort((a, b) => a - b);
  }
}
