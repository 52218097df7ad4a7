import type { BoardCamera } from './BoardEngine';
import { rectIntersection, worldRect, type Rect } from './boardGeometry';
import { LayerPicture, MARGIN, type PaintLayer, type ScreenView } from './LayerPicture';
import { TileBudget, tilesNearestFirst, type Tile } from './layerTiles';

export type { ScreenView } from './LayerPicture';

/** While the camera is moving, the drawn world is scaled within these ratios rather than drawn again. */
const MIN_MOVING_SCALE = 0.25;
const MAX_MOVING_SCALE = 4;
/** Tiles of a layer drawn again over several frames, CSS pixels a side. */
const TILE_SIZE = 256;
/** The part of a frame given to drawing tiles, in ms. */
const TILE_FRAME_SHARE_MS = 6;


const contains = (outer: Rect, inner: Rect) =>
  inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;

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
  const shown = rectIntersection(screen, bounds);
  return !shown || contains(held, shown);
}

/** A picture being drawn again tile by tile, for one camera. */
interface TiledRedraw {
  picture: LayerPicture;
  camera: BoardCamera;
  paint: PaintLayer;
  waiting: Tile[];
  done: Tile[];
}

/**
 * The world, drawn once into an offscreen canvas a margin larger than the screen. Frames copy it
 * over the background shifted while the camera pans, and scaled while a zoom or a flight runs,
 * so a moving camera costs one copy a frame. When the scene changes or the camera leaves the
 * drawn part the world is drawn again at once; when a motion settles it is drawn again sharp
 * over several frames, a few tiles a frame nearest the centre first, the scaled picture showing
 * wherever the sharp one is not drawn yet.
 */
export class WorldLayer {
  /** An opaque layer (one that paints every pixel) is copied without blending. */
  constructor(private readonly opaque = false) {}

  private shown: LayerPicture | null = null;
  private spare: LayerPicture | null = null;
  private tiled: TiledRedraw | null = null;
  /** The shown picture may stand in while the camera moves, but not at rest. */
  private stale = false;
  private readonly budget = new TileBudget(TILE_FRAME_SHARE_MS);
  /** Time spent issuing this frame's tiles, until the copy that follows them. */
  private tileDrawMs = 0;

  /** The scene changed: nothing drawn may be shown again. */
  invalidate() {
    if (this.shown) this.shown.camera = null;
    this.dropTiles();
    this.stale = false;
  }

  /**
   * The camera came to rest at `camera`: unless the picture was drawn for exactly that camera
   * (as for a zoom out drawn where it was heading), it may still be scaled until a sharp one
   * replaces it.
   */
  markStale(camera: BoardCamera) {
    const drawn = this.shown?.camera;
    this.stale = !drawn || drawn.x !== camera.x || drawn.y !== camera.y || drawn.zoom !== camera.zoom;
  }

  /** The zoom the layer was drawn at, or null when nothing is drawn. */
  get drawnZoom(): number | null {
    return this.shown?.camera?.zoom ?? null;
  }

  /** Whether a sharp picture is being drawn tile by tile. */
  get redrawing(): boolean {
    return this.tiled !== null;
  }

  /** Whether the drawn layer can stand in for the view (see `layerShows`). */
  canShow(view: ScreenView, pixelRatio: number, moving: boolean, content: () => Rect | null): boolean {
    const shown = this.shown;
    if (!shown?.camera || !shown.fits(view, pixelRatio) || (this.stale && !moving)) return false;
    return layerShows(shown.camera, view, moving, content);
  }

  /** Draws the layer again for `camera` at once, for a screen of the view's size. */
  redraw(camera: BoardCamera, view: ScreenView, pixelRatio: number, paint: PaintLayer) {
    this.dropTiles();
    this.shown ??= LayerPicture.create(this.opaque);
    const picture = this.shown;
    if (!picture) return;
    picture.sizeFor(view, pixelRatio);
    picture.paintArea(camera, { x: 0, y: 0, width: picture.canvas.width, height: picture.canvas.height }, paint);
    picture.camera = { ...camera };
    this.stale = false;
  }

  /**
   * Makes the second picture that a redraw in tiles draws into, ahead of the first one: a new
   * canvas's store is made on its first drawing, which would otherwise cost that frame.
   */
  reserveTilePicture(view: ScreenView, pixelRatio: number) {
    if (this.spare?.fits(view, pixelRatio)) return;
    this.spare ??= LayerPicture.create(this.opaque);
    this.spare?.sizeFor(view, pixelRatio);
    this.spare?.ctx.clearRect(0, 0, 1, 1);
  }

  /** Stops a drawing in tiles; the scaled picture stays, and the unfinished one is kept for the next. */
  cancelTiles() {
    this.dropTiles();
  }

  private dropTiles() {
    if (this.tiled) this.spare = this.tiled.picture;
    this.tiled = null;
  }

  /**
   * Draws the next tiles of a sharp picture for `camera` (all of them when `complete`), starting
   * one unless one for this zoom already covers the screen; answers whether the picture is
   * complete and shown.
   */
  redrawInTiles(camera: BoardCamera, view: ScreenView, pixelRatio: number, paint: PaintLayer, complete = false): boolean {
    const started = performance.now();
    let tiled = this.tiled;
    if (!tiled || tiled.paint !== paint || !tiled.picture.fits(view, pixelRatio) || !layerShows(tiled.camera, view, false, () => null)) {
      tiled = this.startTiles(camera, view, pixelRatio, paint);
      if (!tiled) {
        this.redraw(camera, view, pixelRatio, paint);
        return true;
      }
    }
    let count = 0;
    while (tiled.waiting.length > 0 && (complete || this.budget.roomFor(count, performance.now() - started))) {
      const tile = tiled.waiting.shift() as Tile;
      tiled.picture.paintArea(tiled.camera, tile, paint);
      tiled.done.push(tile);
      count += 1;
    }
    this.tileDrawMs = performance.now() - started;
    if (tiled.waiting.length > 0) return false;
    tiled.picture.camera = tiled.camera;
    this.spare = this.shown;
    this.shown = tiled.picture;
    this.tiled = null;
    this.stale = false;
    return true;
  }

  private startTiles(camera: BoardCamera, view: ScreenView, pixelRatio: number, paint: PaintLayer): TiledRedraw | null {
    this.dropTiles();
    const picture = this.spare ?? LayerPicture.create(this.opaque);
    this.spare = null;
    if (!picture) return null;
    picture.sizeFor(view, pixelRatio);
    picture.camera = null;
    const centre = (MARGIN + view.width / 2) * pixelRatio;
    const middle = (MARGIN + view.height / 2) * pixelRatio;
    const waiting = tilesNearestFirst(picture.canvas.width, picture.canvas.height, Math.round(TILE_SIZE * pixelRatio), centre, middle);
    this.tiled = { picture, camera: { ...camera }, paint, waiting, done: [] };
    return this.tiled;
  }

  /**
   * Copies the part of the layer that lands on the screen: the sharp tiles drawn so far over the
   * scaled picture; false when there is nothing to copy.
   */
  copyOnto(target: CanvasRenderingContext2D, view: ScreenView): boolean {
    const shown = this.shown?.camera ? this.shown : null;
    const tiled = this.tiled;
    if (!tiled || tiled.done.length === 0) {
      if (!shown?.camera) return false;
      this.copyTimed(() => shown.copyOnto(target, view, shown.camera as BoardCamera));
      return true;
    }
    const { left, top } = tiled.picture.placement(view, tiled.camera);
    const ratio = tiled.picture.pixelRatio;
    const addDoneTiles = () => {
      for (const tile of tiled.done) target.rect(left + tile.x / ratio, top + tile.y / ratio, tile.width / ratio, tile.height / ratio);
    };
    if (shown?.camera) {
      target.save();
      target.beginPath();
      target.rect(0, 0, view.width, view.height);
      addDoneTiles();
      target.clip('evenodd');
      shown.copyOnto(target, view, shown.camera);
      target.restore();
    }
    target.save();
    target.beginPath();
    addDoneTiles();
    target.clip();
    this.copyTimed(() => tiled.picture.copyOnto(target, view, tiled.camera));
    target.restore();
    return true;
  }

  /** Copies the picture that holds this frame's new tiles, feeding the time into the budget. */
  private copyTimed(copy: () => void) {
    const started = performance.now();
    copy();
    if (this.tileDrawMs > 0) this.budget.record(this.tileDrawMs, performance.now() - started);
    this.tileDrawMs = 0;
  }
}
