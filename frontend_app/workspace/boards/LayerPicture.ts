import type { BoardCamera } from './BoardEngine';
import { rectIntersection, worldRect, type Rect } from './boardGeometry';
import { itemPaintReach } from './boardItemDrawing';
import { tileAround, tileIntersection, uncoveredParts, wrappedPieces, type Tile, type WrappedPiece } from './layerTiles';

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

/** What a picture still holds once its camera moves on by whole device pixels at the same zoom. */
export interface HeldPart {
  /** Where the store keeps the very pixels a drawing would. */
  areas: Tile[];
  /** All the earlier picture lands on, the bands at its edges included: near enough to stand in until drawn. */
  overlap: Tile;
  shiftX: number;
  shiftY: number;
}

/**
 * One offscreen picture of the world and the camera it was drawn for. Its store wraps around:
 * when the camera moves on by whole device pixels the pixels stay where they are and only the
 * store's origin moves, so the part still held costs nothing to keep. Everything outside this
 * class speaks of the picture as drawn for its camera, its top-left corner at (0, 0).
 */
export class LayerPicture {
  camera: BoardCamera | null = null;
  cssWidth = 0;
  cssHeight = 0;
  pixelRatio = 1;
  /** Where the picture's top-left corner lies in the store, in device pixels. */
  private originX = 0;
  private originY = 0;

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
      this.unwrap();
    }
  }

  /** Puts the picture's top-left corner back at the store's, for a picture drawn afresh. */
  unwrap() {
    this.originX = 0;
    this.originY = 0;
  }

  /** Where a part of the picture (device pixels) lies in the store: up to four pieces. */
  private pieces(part: Tile): WrappedPiece[] {
    return wrappedPieces(part, this.originX, this.originY, this.canvas.width, this.canvas.height);
  }

  /** The part of the picture within its bounds, or null when none is. */
  private withinStore(part: Tile): Tile | null {
    return tileIntersection(part, { x: 0, y: 0, width: this.canvas.width, height: this.canvas.height });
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
    this.unwrap();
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
    for (const { part, x, y } of this.pieces(tile)) {
      ctx.clearRect(x, y, part.width, part.height);
      ctx.drawImage(scratch.canvas, part.x - tile.x, part.y - tile.y, part.width, part.height, x, y, part.width, part.height);
    }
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
      this.paintPieces([tile], (ctx) => paint(ctx, layerCamera, this.cssWidth, this.cssHeight, visible));
    }
  }

  /**
   * Clears `parts` of the picture and paints into them, clipped to them, with the picture's
   * transform: the pieces they wrap into are painted shifted by whole device pixels, which gives
   * the same pixels, those shifted alike in one pass, which `paint` is handed the parts of.
   */
  private paintPieces(parts: readonly Tile[], paint: (ctx: CanvasRenderingContext2D, parts: Tile[]) => void) {
    const ctx = this.ctx;
    const pieces = parts.flatMap((part) => this.pieces(part));
    const shifts = new Map<string, WrappedPiece[]>();
    for (const piece of pieces) {
      const key = `${piece.x - piece.part.x},${piece.y - piece.part.y}`;
      shifts.set(key, [...(shifts.get(key) ?? []), piece]);
    }
    for (const group of shifts.values()) {
      const { part, x, y } = group[0] as WrappedPiece;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      for (const piece of group) {
        ctx.clearRect(piece.x, piece.y, piece.part.width, piece.part.height);
        ctx.rect(piece.x, piece.y, piece.part.width, piece.part.height);
      }
      ctx.clip();
      ctx.setTransform(this.pixelRatio, 0, 0, this.pixelRatio, x - part.x, y - part.y);
      paint(ctx, group.map((piece) => piece.part));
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
   * What the picture (drawn for `drawn`) still holds when drawn for `camera` instead, in the
   * picture as it would then lie. Only at the same zoom, moved by whole device pixels, does it
   * hold the very pixels a drawing would. Near its edges a picture lacks what items just beyond
   * them paint into it: where such an edge comes to lie within the picture, a band as wide as
   * that reach is left out of the held areas, their tiles to be drawn again. An edge that stays
   * the picture's own lacks no more than a drawing for `camera` would. Null when nothing is held.
   */
  heldFor(drawn: BoardCamera, camera: BoardCamera): HeldPart | null {
    const ratio = this.pixelRatio;
    const { width, height } = this.canvas;
    if (drawn.zoom !== camera.zoom) return null;
    const dx = (camera.x - drawn.x) * ratio;
    const dy = (camera.y - drawn.y) * ratio;
    const shiftX = Math.round(dx);
    const shiftY = Math.round(dy);
    if (Math.abs(dx - shiftX) > 1e-3 || Math.abs(dy - shiftY) > 1e-3) return null;
    const band = Math.ceil(itemPaintReach(camera.zoom) * ratio);
    const [left, right, top, bottom] = [shiftX > 0, shiftX < 0, shiftY > 0, shiftY < 0].map((within) => (within ? band : 0)) as [number, number, number, number];
    const held = this.withinStore({ x: shiftX + left, y: shiftY + top, width: width - left - right, height: height - top - bottom });
    const overlap = this.withinStore({ x: shiftX, y: shiftY, width, height });
    if (!held || !overlap) return null;
    return { areas: [held], overlap, shiftX, shiftY };
  }

  /**
   * The picture is now the one for `camera`, holding `part` of what it held: its pixels stay
   * where they are and the origin moves, and what it no longer holds is cleared. Costs no copy of
   * the picture.
   */
  moveOn(camera: BoardCamera, part: HeldPart) {
    this.originX -= part.shiftX;
    this.originY -= part.shiftY;
    this.camera = { ...camera };
    const { width, height } = this.canvas;
    const ctx = this.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    for (const gone of uncoveredParts({ x: 0, y: 0, width, height }, [part.overlap])) {
      for (const { part: piece, x, y } of this.pieces(gone)) ctx.clearRect(x, y, piece.width, piece.height);
    }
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
    this.unwrap();
    ctx.setTransform(this.pixelRatio, 0, 0, this.pixelRatio, 0, 0);
    const { scale, left, top } = source.placement({ camera: this.layerCamera(camera), width: this.cssWidth, height: this.cssHeight }, drawn);
    ctx.imageSmoothingEnabled = false;
    source.drawScaled(ctx, left, top, scale);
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
    const layerCamera = this.layerCamera(camera);
    const reach = itemPaintReach(camera.zoom);
    this.paintPieces(parts, (ctx, pieces) => paint(ctx, layerCamera, this.cssWidth, this.cssHeight, this.tileWorldRect(camera, tileAround(pieces), reach)));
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
      // Panning: a plain copy, pixel for pixel, of what the picture holds of the screen.
      const sx = snapped(-left * ratio);
      const sy = snapped(-top * ratio);
      const shown = this.withinStore({ x: sx, y: sy, width: view.width * ratio, height: view.height * ratio });
      if (!shown) return;
      target.save();
      target.setTransform(1, 0, 0, 1, 0, 0);
      for (const { part, x, y } of this.pieces(shown)) {
        target.drawImage(this.canvas, x, y, part.width, part.height, part.x - sx, part.y - sy, part.width, part.height);
      }
      target.restore();
      return;
    }
    // Scaled only while the camera moves or a sharp picture is on its way: the cheapest sampling will do.
    target.save();
    target.imageSmoothingEnabled = false;
    this.drawScaled(target, left, top, scale);
    target.restore();
  }

  /** Draws the whole picture with its top-left corner at (`left`, `top`) of `target`'s transform, scaled by `scale`. */
  private drawScaled(target: CanvasRenderingContext2D, left: number, top: number, scale: number) {
    const size = scale / this.pixelRatio;
    for (const { part, x, y } of this.pieces({ x: 0, y: 0, width: this.canvas.width, height: this.canvas.height })) {
      target.drawImage(this.canvas, x, y, part.width, part.height, left + part.x * size, top + part.y * size, part.width * size, part.height * size);
    }
  }
}
