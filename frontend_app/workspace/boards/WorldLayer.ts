import type { BoardCamera } from './BoardEngine';
import type { Rect } from './boardGeometry';

/** How far beyond the screen (CSS pixels, each side) the world is drawn, so that panning reuses it. */
const MARGIN = 384;
/** While the camera is moving, the drawn world is scaled within these ratios rather than drawn again. */
const MIN_MOVING_SCALE = 0.25;
const MAX_MOVING_SCALE = 4;

/**
 * Paints the world into the layer. `camera` is in the layer's own CSS pixels, and `width` and
 * `height` are the layer's CSS size.
 */
export type PaintLayer = (ctx: CanvasRenderingContext2D, camera: BoardCamera, width: number, height: number) => void;

export interface ScreenView {
  camera: BoardCamera;
  width: number;
  height: number;
}

/** The world rectangle under a screen rectangle widened by `margin` on each side. */
export function worldRect(camera: BoardCamera, width: number, height: number, margin: number): Rect {
  return {
    left: (-margin - camera.x) / camera.zoom,
    top: (-margin - camera.y) / camera.zoom,
    right: (width + margin - camera.x) / camera.zoom,
    bottom: (height + margin - camera.y) / camera.zoom,
  };
}

const contains = (outer: Rect, inner: Rect) =>
  inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;

function intersection(a: Rect, b: Rect): Rect | null {
  const rect = { left: Math.max(a.left, b.left), top: Math.max(a.top, b.top), right: Math.min(a.right, b.right), bottom: Math.min(a.bottom, b.bottom) };
  return rect.left < rect.right && rect.top < rect.bottom ? rect : null;
}

/**
 * Whether a layer drawn for `drawn` (on a screen of the view's size) can stand in for the view.
 * At rest it must hold the whole screen at the same zoom; while the camera moves any zoom within
 * the scaling limits will do, and where `content` is known only the part of the screen that shows
 * content needs to be held.
 */
export function layerShows(drawn: BoardCamera, view: ScreenView, moving: boolean, content: () => Rect | null): boolean {
  const scale = view.camera.zoom / drawn.zoom;
  if (moving ? scale < MIN_MOVING_SCALE || scale > MAX_MOVING_SCALE : Math.abs(scale - 1) > 1e-9) return false;
  const held = worldRect(drawn, view.width, view.height, MARGIN);
  const screen = worldRect(view.camera, view.width, view.height, 0);
  if (contains(held, screen)) return true;
  const bounds = moving ? content() : null;
  if (!bounds) return false;
  const shown = intersection(screen, bounds);
  return !shown || contains(held, shown);
}

/** A source offset that is a whole pixel up to rounding noise is copied as one, without filtering. */
const snapped = (value: number) => (Math.abs(value - Math.round(value)) < 1e-3 ? Math.round(value) : value);

/**
 * The world, drawn once into an offscreen canvas a margin larger than the screen. Frames copy it
 * over the background shifted while the camera pans, and scaled while a zoom or a flight runs,
 * so a moving camera costs one copy a frame; the world is drawn again, sharp, when the scene
 * changes, the camera leaves the drawn part, or the motion settles.
 */
export class WorldLayer {
  /** An opaque layer (one that paints every pixel) is copied without blending. */
  constructor(private readonly opaque = false) {}

  private canvas: HTMLCanvasElement | null = null;
  private ctx: CanvasRenderingContext2D | null = null;
  private camera: BoardCamera | null = null;
  private cssWidth = 0;
  private cssHeight = 0;
  private pixelRatio = 1;

  invalidate() {
    this.camera = null;
  }

  /** The zoom the layer was drawn at, or null when nothing is drawn. */
  get drawnZoom(): number | null {
    return this.camera?.zoom ?? null;
  }

  /** Whether the drawn layer can stand in for the view (see `layerShows`). */
  canShow(view: ScreenView, pixelRatio: number, moving: boolean, content: () => Rect | null): boolean {
    if (!this.camera || !this.canvas || pixelRatio !== this.pixelRatio) return false;
    if (this.cssWidth !== view.width + 2 * MARGIN || this.cssHeight !== view.height + 2 * MARGIN) return false;
    return layerShows(this.camera, view, moving, content);
  }

  /** Draws the layer again for `camera`, for a screen of the view's size. */
  redraw(camera: BoardCamera, view: ScreenView, pixelRatio: number, paint: PaintLayer) {
    if (typeof document === 'undefined') return;
    this.canvas ??= document.createElement('canvas');
    this.ctx ??= this.canvas.getContext('2d', { alpha: !this.opaque });
    const ctx = this.ctx;
    if (!ctx) {
      this.canvas = null;
      return;
    }
    this.cssWidth = view.width + 2 * MARGIN;
    this.cssHeight = view.height + 2 * MARGIN;
    this.pixelRatio = pixelRatio;
    const backingWidth = Math.round(this.cssWidth * pixelRatio);
    const backingHeight = Math.round(this.cssHeight * pixelRatio);
    if (this.canvas.width !== backingWidth || this.canvas.height !== backingHeight) {
      this.canvas.width = backingWidth;
      this.canvas.height = backingHeight;
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, backingWidth, backingHeight);
    ctx.setTransform(pixelRatio, 0, 0, pixelRatio, 0, 0);
    paint(ctx, { x: camera.x + MARGIN, y: camera.y + MARGIN, zoom: camera.zoom }, this.cssWidth, this.cssHeight);
    this.camera = { ...camera };
  }

  /** Copies the part of the layer that lands on the screen; false when there is no layer to copy. */
  copyOnto(target: CanvasRenderingContext2D, view: ScreenView): boolean {
    const layer = this.canvas;
    const drawn = this.camera;
    if (!layer || !drawn) return false;
    const scale = view.camera.zoom / drawn.zoom;
    // Where the layer's top-left corner lands on the screen, in CSS pixels.
    const left = view.camera.x - (drawn.x + MARGIN) * scale;
    const top = view.camera.y - (drawn.y + MARGIN) * scale;
    const layerPixels = this.pixelRatio;
    if (Math.abs(scale - 1) < 1e-9) {
      // Panning: a plain copy, pixel for pixel.
      const sx = snapped(-left * layerPixels);
      const sy = snapped(-top * layerPixels);
      target.save();
      target.setTransform(1, 0, 0, 1, 0, 0);
      target.drawImage(layer, sx, sy, view.width * layerPixels, view.height * layerPixels, 0, 0, view.width * layerPixels, view.height * layerPixels);
      target.restore();
      return true;
    }
    // Scaled only while the camera moves, and drawn again sharp when it rests: the cheapest sampling will do.
    target.save();
    target.imageSmoothingEnabled = false;
    target.drawImage(layer, left, top, this.cssWidth * scale, this.cssHeight * scale);
    target.restore();
    return true;
  }
}
