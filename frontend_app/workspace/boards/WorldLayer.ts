import type { BoardCamera } from './BoardEngine';
import type { Rect } from './boardGeometry';

/** How far beyond the screen (CSS pixels, each side) the world is drawn, so that panning reuses it. */
const MARGIN = 384;
/** Zoom ratios within which the drawn world is scaled rather than drawn again. */
const MIN_SCALE = 0.75;
const MAX_SCALE = 1.34;

type DrawWorld = (ctx: CanvasRenderingContext2D, camera: BoardCamera, visible: Rect) => void;

/** The world rectangle under a screen rectangle widened by `margin` on each side. */
export function worldRect(camera: BoardCamera, width: number, height: number, margin: number): Rect {
  return {
    left: (-margin - camera.x) / camera.zoom,
    top: (-margin - camera.y) / camera.zoom,
    right: (width + margin - camera.x) / camera.zoom,
    bottom: (height + margin - camera.y) / camera.zoom,
  };
}

/**
 * The world drawn once into an offscreen canvas a margin larger than the screen. While only the
 * camera moves, frames copy it shifted (and, during a zoom animation, scaled); it is drawn again
 * when the scene changes, the camera leaves it, the zoom strays too far, or motion settles.
 */
export class WorldLayer {
  private canvas: HTMLCanvasElement | null = null;
  private ctx: CanvasRenderingContext2D | null = null;
  private camera: BoardCamera | null = null;
  private cssWidth = 0;
  private cssHeight = 0;

  invalidate() {
    this.camera = null;
  }

  drawOnto(target: CanvasRenderingContext2D, camera: BoardCamera, width: number, height: number, pixelRatio: number, drawWorld: DrawWorld) {
    if (!this.covers(camera, width, height)) this.redraw(camera, width, height, pixelRatio, drawWorld);
    const layer = this.canvas;
    const drawn = this.camera;
    if (!layer || !drawn) {
      // No offscreen canvas in this browser: draw straight onto the screen.
      target.save();
      target.translate(camera.x, camera.y);
      target.scale(camera.zoom, camera.zoom);
      drawWorld(target, camera, worldRect(camera, width, height, 0));
      target.restore();
      return;
    }
    // Only the part of the layer that lands on the screen is copied.
    const scale = camera.zoom / drawn.zoom;
    const left = camera.x - (drawn.x + MARGIN) * scale;
    const top = camera.y - (drawn.y + MARGIN) * scale;
    const layerPixels = layer.width / this.cssWidth;
    target.drawImage(
      layer,
      (-left / scale) * layerPixels,
      (-top / scale) * layerPixels,
      (width / scale) * layerPixels,
      (height / scale) * layerPixels,
      0,
      0,
      width,
      height,
    );
  }

  private covers(camera: BoardCamera, width: number, height: number): boolean {
    const drawn = this.camera;
    if (!drawn || !this.canvas) return false;
    const scale = camera.zoom / drawn.zoom;
    if (scale < MIN_SCALE || scale > MAX_SCALE) return false;
    if (scale === 1 && this.cssWidth !== width + 2 * MARGIN) return false;
    const left = camera.x - (drawn.x + MARGIN) * scale;
    const top = camera.y - (drawn.y + MARGIN) * scale;
    return left <= 0 && top <= 0 && left + this.cssWidth * scale >= width && top + this.cssHeight * scale >= height;
  }

  private redraw(camera: BoardCamera, width: number, height: number, pixelRatio: number, drawWorld: DrawWorld) {
    if (typeof document === 'undefined') return;
    this.canvas ??= document.createElement('canvas');
    this.ctx ??= this.canvas.getContext('2d');
    const ctx = this.ctx;
    if (!ctx) {
      this.canvas = null;
      return;
    }
    this.cssWidth = width + 2 * MARGIN;
    this.cssHeight = height + 2 * MARGIN;
    const backingWidth = Math.round(this.cssWidth * pixelRatio);
    const backingHeight = Math.round(this.cssHeight * pixelRatio);
    if (this.canvas.width !== backingWidth || this.canvas.height !== backingHeight) {
      this.canvas.width = backingWidth;
      this.canvas.height = backingHeight;
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, backingWidth, backingHeight);
    ctx.setTransform(pixelRatio, 0, 0, pixelRatio, 0, 0);
    ctx.translate(camera.x + MARGIN, camera.y + MARGIN);
    ctx.scale(camera.zoom, camera.zoom);
    drawWorld(ctx, { ...camera }, worldRect(camera, width, height, MARGIN));
    this.camera = { ...camera };
  }
}
