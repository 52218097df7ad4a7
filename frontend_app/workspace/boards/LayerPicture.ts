import type { BoardCamera } from './BoardEngine';
import { rectIntersection, worldRect, type Rect } from './boardGeometry';
import { itemPaintReach } from './boardItemDrawing';
import { tileAround, tileIntersection, type Tile } from './layerTiles';

/** How far beyond the screen (CSS pixels, each side) the world is drawn, so that panning reuses it. */
export const MARGIN = 384;

/**
 * Paints the world into the layer. `camera` is in the layer's own CSS pixels, `width` and
 * `height` are the layer's CSS size, and only what reaches into `visible` (world units) needs
 * painting.
 */
export type PaintLayer = (ctx: CanvasRenderingContext2D, camera: BoardCamera, width: number, height: number, visible: Rect) => void;

/**
 * Answers a painter for many parts of a world area drawn at the zoom, having picked once what
 * reaches into the area, so each part costs what lies near it rather than a pass over the world.
 */
export type PaintWithin = (area: Rect, zoom: number) => PaintLayer;

export interface ScreenView {
  camera: BoardCamera;
  width: number;
  height: number;
}

/** A source offset that is a whole pixel up to rounding noise is copied as one, without filtering. */
const snapped = (value: number) => (Math.abs(value - Math.round(value)) < 1e-3 ? Math.round(value) : value);

/** What an earlier picture holds for a new one: areas of the new store, and how far they lie in the old. */
export interface HeldPart {
  source: LayerPicture;
  /** Where the new store gets the very pixels a drawing would. */
  areas: Tile[];
  /** All the source lands on, the bands at its edges included: near enough to stand in until drawn. */
  overlap: Tile;
  shiftX: number;
  shiftY: number;
}

/** One offscreen picture of the world and the camera it was drawn for. */
export class LayerPicture {
  camera: BoardCamera | null = null;
  cssWidth = 0;
  cssHeight = 0;
  pixelRatio = 1;

  private constructor(
    readonly canvas: HTMLCanvasElement,
    readonly ctx: CanvasRenderingContext2D,
  ) {}

  static create(opaque: boolean): LayerPicture | null {
    if (typeof document === 'undefined') return null;
    const canvas = document.createElement('canvas');
    const ctx = canvas.getContext('2d', { alpha: !opaque });
    return ctx ? new LayerPicture(canvas, ctx) : null;
  }

  /** A context on a canvas of its own, for drawing apart; null without a canvas. */
  static scratchContext(): CanvasRenderingContext2D | null {
    if (typeof document === 'undefined') return null;
    return document.createElement('canvas').getContext('2d');
  }

  /** Sizes the backing store for a screen of the view's size plus the margin. */
  sizeFor(view: ScreenView, pixelRatio: number) {
    this.cssWidth = view.width + 2 * MARGIN;
    this.cssHeight = view.height + 2 * MARGIN;
    this.pixelRatio = pixelRatio;
    const backingWidth = Math.round(this.cssWidth * pixelRatio);
    const backingHeight = Math.round(this.cssHeight * pixelRatio);
    if (this.canvas.width !== backingWidth || this.canvas.height !== backingHeight) {
      this.canvas.width = backingWidth;
      this.canvas.height = backingHeight;
    }
  }

  fits(view: ScreenView, pixelRatio: number) {
    return pixelRatio === this.pixelRatio && this.cssWidth === view.width + 2 * MARGIN && this.cssHeight === view.height + 2 * MARGIN;
  }

  /** The camera in the picture's own CSS pixels. */
  layerCamera(camera: BoardCamera): BoardCamera {
    return { x: camera.x + MARGIN, y: camera.y + MARGIN, zoom: camera.zoom };
  }

  /** Paints the whole world for `camera` into the picture, cleared first. */
  paintWhole(camera: BoardCamera, paint: PaintLayer) {
    const ctx = this.ctx;
    const layerCamera = this.layerCamera(camera);
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
    ctx.setTransform(this.pixelRatio, 0, 0, this.pixelRatio, 0, 0);
    paint(ctx, layerCamera, this.cssWidth, this.cssHeight, worldRect(layerCamera, this.cssWidth, this.cssHeight, 0));
    ctx.restore();
  }

  /**
   * Paints the world for `camera` into one tile of the picture, by way of `scratch` (a canvas at
   * least a tile large, whose top-left corner then holds the tile). Copying a picture shares its
   * pixels until it is drawn into again, when the whole picture is copied first; the tile is
   * therefore drawn apart and copied in, so the scratch can be shown at once and only it, small,
   * is copied when the next tile is drawn.
   */
  paintTile(camera: BoardCamera, tile: Tile, paint: PaintLayer, scratch: CanvasRenderingContext2D) {
    const ratio = this.pixelRatio;
    const layerCamera = this.layerCamera(camera);
    const whole = worldRect(layerCamera, this.cssWidth, this.cssHeight, 0);
    // What the whole picture would draw, less what cannot reach into the tile: the same pixels.
    // From far away items reach only a few pixels beyond their frames, so a tile looks at a
    // small area around itself, not at four times its own.
    const reach = this.tileWorldRect(camera, tile, itemPaintReach(camera.zoom));
    const visible = rectIntersection(whole, reach) ?? { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
    scratch.save();
    scratch.setTransform(1, 0, 0, 1, 0, 0);
    scratch.clearRect(0, 0, tile.width, tile.height);
    // Shifted by whole device pixels, the tile's pixels are those of the whole picture.
    scratch.setTransform(ratio, 0, 0, ratio, -tile.x, -tile.y);
    paint(scratch, layerCamera, this.cssWidth, this.cssHeight, visible);
    scratch.restore();
    const ctx = this.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(tile.x, tile.y, tile.width, tile.height);
    ctx.drawImage(scratch.canvas, 0, 0, tile.width, tile.height, tile.x, tile.y, tile.width, tile.height);
    ctx.restore();
  }

  /**
   * Paints the world for `camera` again within `tiles` only, at once and straight into the
   * picture, each clipped to its tile. Drawing into a picture that a frame has just copied makes
   * the browser copy its whole store first: an edit pays that at most once, where tiles drawn over
   * several frames would pay it every frame. Drawn with the whole picture's transform, the tiles
   * get the pixels a whole redraw gives. `paintWithin` answers a painter for parts of a world area.
   */
  paintTiles(camera: BoardCamera, tiles: readonly Tile[], paintWithin: PaintWithin) {
    if (tiles.length === 0) return;
    const ctx = this.ctx;
    const ratio = this.pixelRatio;
    const layerCamera = this.layerCamera(camera);
    const whole = worldRect(layerCamera, this.cssWidth, this.cssHeight, 0);
    const reach = itemPaintReach(camera.zoom);
    // What the whole picture would draw, less what cannot reach into the tile: the same pixels.
    const visibleIn = (tile: Tile) => rectIntersection(whole, this.tileWorldRect(camera, tile, reach));
    const area = this.tilesWorldArea(camera, tiles);
    if (!area) return;
    const paint = paintWithin(area, camera.zoom);
    for (const tile of tiles) {
      const visible = visibleIn(tile);
      if (!visible) continue;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      ctx.rect(tile.x, tile.y, tile.width, tile.height);
      ctx.clip();
      ctx.clearRect(tile.x, tile.y, tile.width, tile.height);
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      paint(ctx, layerCamera, this.cssWidth, this.cssHeight, visible);
      ctx.restore();
    }
  }

  /** The world the whole picture holds, drawn for `camera`. */
  worldArea(camera: BoardCamera): Rect {
    return worldRect(this.layerCamera(camera), this.cssWidth, this.cssHeight, 0);
  }

  /** The world that may paint into any of `tiles` (at least one) of the picture drawn for `camera`, or null when none is in it. */
  tilesWorldArea(camera: BoardCamera, tiles: readonly Tile[]): Rect | null {
    return rectIntersection(this.worldArea(camera), this.tileWorldRect(camera, tileAround(tiles), itemPaintReach(camera.zoom)));
  }

  /** The world under a tile of the picture drawn for `camera`, widened by `margin` screen pixels on each side. */
  tileWorldRect(camera: BoardCamera, tile: Tile, margin = 0): Rect {
    const ratio = this.pixelRatio;
    const layerCamera = this.layerCamera(camera);
    return worldRect({ x: layerCamera.x - tile.x / ratio, y: layerCamera.y - tile.y / ratio, zoom: camera.zoom }, tile.width / ratio, tile.height / ratio, margin);
  }

  /**
   * What `source` (drawn whole for `drawn`) holds of the world in this picture's store, about to
   * be drawn for `camera`, shifted to where it lands here.
   * Only a picture at the same zoom lying whole device pixels away holds the very pixels a
   * drawing would. Near its edges a picture lacks what items just beyond them paint into it, so a
   * band as wide as that reach is left out of the held areas, their tiles to be drawn again. Null
   * when nothing is held.
   */
  heldFrom(source: LayerPicture, drawn: BoardCamera, camera: BoardCamera): HeldPart | null {
    const ratio = this.pixelRatio;
    const { width, height } = this.canvas;
    if (drawn.zoom !== camera.zoom || source.pixelRatio !== ratio || source.canvas.width !== width || source.canvas.height !== height) return null;
    const dx = (camera.x - drawn.x) * ratio;
    const dy = (camera.y - drawn.y) * ratio;
    const shiftX = Math.round(dx);
    const shiftY = Math.round(dy);
    if (Math.abs(dx - shiftX) > 1e-3 || Math.abs(dy - shiftY) > 1e-3) return null;
    const band = Math.ceil(itemPaintReach(camera.zoom) * ratio);
    const store = { x: 0, y: 0, width, height };
    const held = tileIntersection({ x: shiftX + band, y: shiftY + band, width: width - 2 * band, height: height - 2 * band }, store);
    const overlap = tileIntersection({ x: shiftX, y: shiftY, width, height }, store);
    if (!held || !overlap) return null;
    return { source, areas: [held], overlap, shiftX, shiftY };
  }

  /**
   * Clears the picture and copies into it all `part` overlaps, pixel for pixel: its bands too,
   * which the screen showed a frame ago and would otherwise blank until their tiles are drawn.
   */
  beginFromHeld(part: HeldPart) {
    const ctx = this.ctx;
    const { overlap } = part;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
    ctx.drawImage(part.source.canvas, overlap.x - part.shiftX, overlap.y - part.shiftY, overlap.width, overlap.height, overlap.x, overlap.y, overlap.width, overlap.height);
    ctx.restore();
  }

  /**
   * Clears the picture and puts into it `source` (drawn for `drawn`) as it lands for `camera`,
   * shifted or scaled: a stand-in where the world is not drawn again yet. Answers the part of the
   * store it covers, or null when it lands outside.
   */
  beginFromScaled(source: LayerPicture, drawn: BoardCamera, camera: BoardCamera): Tile | null {
    const ctx = this.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
    ctx.setTransform(this.pixelRatio, 0, 0, this.pixelRatio, 0, 0);
    const { scale, left, top } = source.placement({ camera: this.layerCamera(camera), width: this.cssWidth, height: this.cssHeight }, drawn);
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(source.canvas, left, top, source.cssWidth * scale, source.cssHeight * scale);
    ctx.restore();
    const ratio = this.pixelRatio;
    const x = Math.ceil(left * ratio);
    const y = Math.ceil(top * ratio);
    const footprint = { x, y, width: Math.floor((left + source.cssWidth * scale) * ratio) - x, height: Math.floor((top + source.cssHeight * scale) * ratio) - y };
    return tileIntersection(footprint, { x: 0, y: 0, width: this.canvas.width, height: this.canvas.height });
  }

  /**
   * Paints `paint` for `camera` within `parts` of the store (device pixels), cleared first, in one
   * pass over what reaches into them all.
   */
  paintWithinParts(camera: BoardCamera, parts: readonly Tile[], paint: PaintLayer) {
    if (parts.length === 0) return;
    const ctx = this.ctx;
    const layerCamera = this.layerCamera(camera);
    const visible = this.tileWorldRect(camera, tileAround(parts), itemPaintReach(camera.zoom));
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    for (const part of parts) {
      ctx.clearRect(part.x, part.y, part.width, part.height);
      ctx.rect(part.x, part.y, part.width, part.height);
    }
    ctx.clip();
    ctx.setTransform(this.pixelRatio, 0, 0, this.pixelRatio, 0, 0);
    paint(ctx, layerCamera, this.cssWidth, this.cssHeight, visible);
    ctx.restore();
  }

  /** Where the picture's top-left corner lands on the screen (CSS pixels), and its scale. */
  placement(view: ScreenView, drawn: BoardCamera) {
    const scale = view.camera.zoom / drawn.zoom;
    return { scale, left: view.camera.x - (drawn.x + MARGIN) * scale, top: view.camera.y - (drawn.y + MARGIN) * scale };
  }

  /** Copies the part of the picture that lands on the screen. */
  copyOnto(target: CanvasRenderingContext2D, view: ScreenView, drawn: BoardCamera) {
    const { scale, left, top } = this.placement(view, drawn);
    const ratio = this.pixelRatio;
    if (Math.abs(scale - 1) < 1e-9) {
      // Panning: a plain copy, pixel for pixel.
      const sx = snapped(-left * ratio);
      const sy = snapped(-top * ratio);
      target.save();
      target.setTransform(1, 0, 0, 1, 0, 0);
      target.drawImage(this.canvas, sx, sy, view.width * ratio, view.height * ratio, 0, 0, view.width * ratio, view.height * ratio);
      target.restore();
      return;
    }
    // Scaled only while the camera moves or a sharp picture is on its way: the cheapest sampling will do.
    target.save();
    target.imageSmoothingEnabled = false;
    target.drawImage(this.canvas, left, top, this.cssWidth * scale, this.cssHeight * scale);
    target.restore();
  }
}
