/** A rounded box in picture coordinates. */
export interface RoundedBox {
  x: number;
  y: number;
  w: number;
  h: number;
  r: number;
}

/**
 * Which pixels of a picture are already covered by opaque rounded boxes, judged at pixel centres.
 * Boxes are offered front to back; a box none of whose pixels is left uncovered cannot show.
 */
export class CoverGrid {
  private readonly covered: Uint8Array;

  constructor(
    private readonly width: number,
    private readonly height: number,
  ) {
    this.covered = new Uint8Array(width * height);
  }

  /** Calls `row` with each pixel row and the first and last pixel whose centre lies inside the box. */
  private eachRow({ x, y, w, h, r }: RoundedBox, row: (start: number, left: number, right: number) => boolean | void): boolean {
    const radius = Math.max(0, Math.min(r, w / 2, h / 2));
    const top = Math.max(0, Math.ceil(y - 0.5));
    const bottom = Math.min(this.height - 1, Math.ceil(y + h - 0.5) - 1);
    for (let py = top; py <= bottom; py += 1) {
      const centre = py + 0.5;
      // Inside a corner's height the box is narrower by what the quarter circle cuts off.
      const intoCorner = Math.max(y + radius - centre, centre - (y + h - radius), 0);
      const inset = intoCorner > 0 ? radius - Math.sqrt(Math.max(0, radius * radius - intoCorner * intoCorner)) : 0;
      const left = Math.max(0, Math.ceil(x + inset - 0.5));
      const right = Math.min(this.width - 1, Math.ceil(x + w - inset - 0.5) - 1);
      if (left <= right && row(py * this.width, left, right) === false) return false;
    }
    return true;
  }

  hides(box: RoundedBox): boolean {
    return this.eachRow(box, (start, left, right) => {
      for (let column = left; column <= right; column += 1) if (!this.covered[start + column]) return false;
    });
  }

  cover(box: RoundedBox): void {
    this.eachRow(box, (start, left, right) => void this.covered.fill(1, start + left, start + right + 1));
  }
}
