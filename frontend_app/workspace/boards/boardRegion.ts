import { stringDrawnBounds, stringReach, type StringShape } from './BoardConnection';
import { rectsOverlap, type Rect } from './boardGeometry';
import { itemPaintReach } from './boardItemDrawing';

const grown = (rect: Rect, by: number): Rect => ({ left: rect.left - by, top: rect.top - by, right: rect.right + by, bottom: rect.bottom + by });

const union = (a: Rect | null, b: Rect): Rect =>
  a ? { left: Math.min(a.left, b.left), top: Math.min(a.top, b.top), right: Math.max(a.right, b.right), bottom: Math.max(a.bottom, b.bottom) } : b;

/**
 * The part of the drawn world that an edit changes: the frames of the items it touched and the
 * strings it touched, kept as they stood when added (an item may move on before the region is
 * drawn again). Where an edit moves or removes something, the region holds it before and after.
 */
export class BoardRegion {
  private readonly frames: Rect[] = [];
  private readonly strings: StringShape[] = [];
  /** Where the strings paint at one zoom, worked out once for the many cells a region is tested against. */
  private reaches: { zoom: number; tests: ((area: Rect) => boolean)[] } | null = null;

  addFrame(rect: Rect) {
    this.frames.push({ ...rect });
    return this;
  }

  addString(shape: StringShape) {
    this.strings.push({ a: { ...shape.a }, b: { ...shape.b }, label: shape.label, selected: shape.selected });
    this.reaches = null;
    return this;
  }

  get empty() {
    return this.frames.length === 0 && this.strings.length === 0;
  }

  /** Whether anything in the region, drawn at the zoom, paints into `area` (world units). */
  touches(area: Rect, zoom: number): boolean {
    const reach = itemPaintReach(zoom) / zoom;
    if (this.frames.some((frame) => rectsOverlap(grown(frame, reach), area))) return true;
    if (this.reaches?.zoom !== zoom) this.reaches = { zoom, tests: this.strings.map((shape) => stringReach(shape, zoom)) };
    return this.reaches.tests.some((test) => test(area));
  }

  /** A world rectangle around everything the region may paint at the zoom, or null when empty. */
  bounds(zoom: number): Rect | null {
    const reach = itemPaintReach(zoom) / zoom;
    let bounds: Rect | null = null;
    for (const frame of this.frames) bounds = union(bounds, grown(frame, reach));
    for (const shape of this.strings) bounds = union(bounds, stringDrawnBounds(shape, zoom));
    return bounds;
  }
}
