import type { BoardCamera } from './BoardEngine';
import { rectIntersection, worldRect, type Rect } from './boardGeometry';
import { LayerPicture, MARGIN, type PaintLayer, type PaintWithin, type ScreenView } from './LayerPicture';
import { coveredBy, overlaps, quarterTiles, roomForAnotherTile, takeNextTile, tileIntersection, tilesNearestFirst, uncoveredParts, type Tile } from './layerTiles';

export type { ScreenView } from './LayerPicture';

/** While the camera is moving, the drawn world is scaled within these ratios rather than drawn again. */
const MIN_MOVING_SCALE = 0.25;
export const MAX_MOVING_SCALE = 4;
/** Tiles of a layer drawn again over several frames, CSS pixels a side, and the smallest they are cut to. */
const TILE_SIZE = 128;
const MIN_TILE_SIZE = 64;
/** The part of a frame given to drawing tiles, in ms. */
export const TILE_FRAME_SHARE_MS = 6;
/**
 * Picking what reaches into a picture leaves its first tile or cell to the next frame unless it
 * took less than this part of the share: a pick is slow where the picture is dense, or where its
 * code runs for the first time, and so then is the drawing that follows it.
 */
const PICK_PART_OF_SHARE = 1 / 4;
/** The most a quick sketch of what a camera uncovers may take, in ms, judged by what drawing cost lately. */
const SKETCH_BUDGET_MS = 4;
/** Cells a changed region is drawn again in, CSS pixels a side. */
const REGION_CELL = 64;
/** The most cells of a row drawn as one, when a region is drawn over several frames. */
const REGION_RUN = 4;

/** The part of the world an edit changed (see `BoardRegion`). */
export interface ChangedRegion {
  /** Whether the change, drawn at the zoom, paints into `area` (world units). */
  touches(area: Rect, zoom: number): boolean;
  /** A world rectangle around all the change may paint at the zoom, or null when it paints nothing. */
  bounds(zoom: number): Rect | null;
}

/** The world area (square world units) that `pixels` device pixels show at the zoom. */
const worldArea = (pixels: number, zoom: number, pixelRatio: number) => pixels / (zoom * pixelRatio) ** 2;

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

/** The screen's part of a picture drawn for `drawn` (device pixels of its store, at whole pixels). */
function screenArea(picture: LayerPicture, view: ScreenView, drawn: BoardCamera): Tile {
  const { scale, left, top } = picture.placement(view, drawn);
  const ratio = picture.pixelRatio / scale;
  return { x: -Math.round(left * ratio), y: -Math.round(top * ratio), width: Math.round(view.width * ratio), height: Math.round(view.height * ratio) };
}

/** All the tiles of a picture, nearest the screen's centre first. */
function tilesScreenFirst(picture: LayerPicture, view: ScreenView, pixelRatio: number): Tile[] {
  const centre = (MARGIN + view.width / 2) * pixelRatio;
  const middle = (MARGIN + view.height / 2) * pixelRatio;
  return tilesNearestFirst(picture.canvas.width, picture.canvas.height, Math.round(TILE_SIZE * pixelRatio), centre, middle);
}

/**
 * The cells of the picture (drawn for `camera`) that the region paints into: small, so a change
 * is drawn again little beyond itself, and run together along a row where they follow each other,
 * up to `longestRun` cells.
 */
function changedCells(picture: LayerPicture, camera: BoardCamera, region: ChangedRegion, longestRun = Infinity): Tile[] {
  const bounds = region.bounds(camera.zoom);
  if (!bounds) return [];
  const ratio = picture.pixelRatio;
  const cell = Math.max(1, Math.round(REGION_CELL * ratio));
  const { width, height } = picture.canvas;
  const layerCamera = picture.layerCamera(camera);
  const column = (x: number) => Math.floor(((x * camera.zoom + layerCamera.x) * ratio) / cell);
  const row = (y: number) => Math.floor(((y * camera.zoom + layerCamera.y) * ratio) / cell);
  const lastColumn = Math.min(Math.ceil(width / cell) - 1, column(bounds.right));
  const lastRow = Math.min(Math.ceil(height / cell) - 1, row(bounds.bottom));
  const cells: Tile[] = [];
  for (let r = Math.max(0, row(bounds.top)); r <= lastRow; r += 1) {
    let run: Tile | null = null;
    for (let c = Math.max(0, column(bounds.left)); c <= lastColumn; c += 1) {
      const tile = { x: c * cell, y: r * cell, width: Math.min(cell, width - c * cell), height: Math.min(cell, height - r * cell) };
      if (!region.touches(picture.tileWorldRect(camera, tile), camera.zoom)) run = null;
      else if (run && run.width < longestRun * cell) run.width += tile.width;
      else cells.push((run = tile));
    }
  }
  return cells;
}

/**
 * Puts a tile just drawn on the screen: `area` is where it lands on the screen's backing store
 * (device pixels) and `copy` copies it there.
 */
export type PresentTile = (area: Tile, copy: (target: CanvasRenderingContext2D) => void) => void;

/** A picture being drawn again tile by tile, for one camera. */
interface TiledRedraw {
  picture: LayerPicture;
  scratch: CanvasRenderingContext2D;
  camera: BoardCamera;
  paintWithin: PaintWithin;
  /** What reaches into the picture, picked at its first tile and again after an edit. */
  paint: PaintLayer | null;
  waiting: Tile[];
  done: Tile[];
  /** Drawn into the picture shown, over what an earlier picture left in it (see `startTilesOver`). */
  inPlace: boolean;
  /** A sketch still to draw where the earlier picture left nothing, and what it left. */
  sketch: { paint: PaintLayer; covered: Tile[] } | null;
}

/** Cells of the shown picture an edit changed, drawn again a frame's share at a time. */
interface RegionOverFrames {
  picture: LayerPicture;
  camera: BoardCamera;
  waiting: Tile[];
  /** What reaches into all the cells, picked once when the first is drawn. */
  paint: PaintLayer | null;
  paintWithin: PaintWithin;
  done: () => void;
}

/**
 * The world, drawn once into an offscreen canvas a margin larger than the screen. Frames copy it
 * over the background shifted while the camera pans, and scaled while a zoom or a flight runs,
 * so a moving camera costs one copy a frame. When the scene changes the world is drawn again at
 * once. When the camera leaves the drawn part a new picture begins from the old one shifted or
 * scaled and is drawn tile by tile over it, a frame's share at a time, so leaving never costs a
 * whole drawing. When a motion settles the world is drawn again sharp tile by tile, those on the
 * screen first and nearest its centre first, each put on the screen as it is drawn, the scaled
 * picture showing wherever the sharp one is not drawn yet.
 */
export class WorldLayer {
  /** An opaque layer (one that paints every pixel) is copied without blending. */
  constructor(private readonly opaque = false) {}

  private shown: LayerPicture | null = null;
  /** Where each tile is drawn before it is copied into its picture and onto the screen. */
  private scratch: CanvasRenderingContext2D | null = null;
  private spare: LayerPicture | null = null;
  private tiled: TiledRedraw | null = null;
  /** The shown picture may stand in while the camera moves, but not at rest. */
  private stale = false;
  /** The shown picture is a stand-in being drawn in place, or left so. */
  private shownUnfinished = false;
  /**
   * What drawing the world cost lately, in ms a square world unit; null before anything is drawn.
   * Counted by world area, not pixels: from far away a pixel holds many items.
   */
  private costPerWorldArea: number | null = null;
  private regionOverFrames: RegionOverFrames | null = null;

  /** The scene changed: nothing drawn may be shown again. */
  invalidate() {
    if (this.shown) this.shown.camera = null;
    this.endRegionOverFrames();
    this.dropTiles();
    this.stale = false;
    this.shownUnfinished = false;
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

  /** Whether anything drawn may still be shown, shifted or scaled. */
  get hasPicture(): boolean {
    return Boolean(this.shown?.camera);
  }

  /** Whether the picture shown holds only part of the world, being drawn (or left) unfinished. */
  get unfinished(): boolean {
    return this.shownUnfinished;
  }

  /** Whether the picture shown is being drawn tile by tile over what it began with. */
  get drawingInPlace(): boolean {
    return this.tiled?.inPlace ?? false;
  }

  /** Whether a sharp picture is being drawn tile by tile. */
  get redrawing(): boolean {
    return this.tiled !== null;
  }

  /** Whether tiles of the sharp picture being drawn that land on the screen are still to come. */
  screenWaiting(view: ScreenView): boolean {
    const tiled = this.tiled;
    return tiled !== null && tiled.waiting.some((tile) => overlaps(tile, screenArea(tiled.picture, view, tiled.camera)));
  }

  /** Whether the drawn layer can stand in for the view (see `layerShows`). */
  canShow(view: ScreenView, pixelRatio: number, moving: boolean, content: () => Rect | null): boolean {
    const shown = this.shown;
    if (!shown?.camera || !shown.fits(view, pixelRatio) || (this.stale && !moving)) return false;
    // A picture left unfinished stands in while the camera moves; at rest only while it is drawn on.
    if (this.shownUnfinished && !moving && !this.drawingInPlace) return false;
    return layerShows(shown.camera, view, moving, content);
  }

  /** Draws the layer again for `camera` at once, for a screen of the view's size. */
  redraw(camera: BoardCamera, view: ScreenView, pixelRatio: number, paint: PaintLayer) {
    this.endRegionOverFrames();
    this.dropTiles();
    this.shown ??= LayerPicture.create(this.opaque);
    const picture = this.shown;
    if (!picture) return;
    picture.sizeFor(view, pixelRatio);
    const started = performance.now();
    picture.paintWhole(camera, paint);
    this.noteCost(performance.now() - started, worldArea(picture.canvas.width * picture.canvas.height, camera.zoom, picture.pixelRatio));
    picture.camera = { ...camera };
    this.stale = false;
    this.shownUnfinished = false;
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

  /** The scratch canvas for tiles of `size` device pixels, made the first time; null without a canvas. */
  private scratchFor(size: number): CanvasRenderingContext2D | null {
    this.scratch ??= LayerPicture.scratchContext();
    const canvas = this.scratch?.canvas;
    if (canvas && (canvas.width !== size || canvas.height !== size)) {
      canvas.width = size;
      canvas.height = size;
    }
    return this.scratch;
  }

  private dropTiles() {
    if (this.tiled && this.tiled.picture !== this.shown) this.spare = this.tiled.picture;
    this.tiled = null;
  }

  /**
   * Starts drawing a sharp picture for `camera` tile by tile, unless one for this camera still
   * covers the screen. A shown picture at the same zoom, moved by whole device pixels, moves on in
   * place and gets only what it lacks (see `startTilesOver`). Answers false when no picture can be
   * made, after drawing the layer at once.
   */
  startTiles(camera: BoardCamera, view: ScreenView, pixelRatio: number, paintWithin: PaintWithin): boolean {
    this.drawRegionCells(Infinity);
    const tiled = this.tiled;
    if (tiled && tiled.paintWithin === paintWithin && tiled.picture.fits(view, pixelRatio) && layerShows(tiled.camera, view, false, () => null)) return true;
    const scratch = this.scratchFor(Math.round(TILE_SIZE * pixelRatio));
    const shown = this.shown;
    const drawn = shown?.camera;
    if (shown && drawn && scratch && shown.fits(view, pixelRatio) && this.moveShownOn(shown, drawn, camera, view, paintWithin, scratch, null)) return true;
    this.dropTiles();
    const picture = this.spare ?? LayerPicture.create(this.opaque);
    this.spare = null;
    if (!picture || !scratch) {
      this.redrawWithin(camera, view, pixelRatio, paintWithin);
      return false;
    }
    picture.sizeFor(view, pixelRatio);
    picture.unwrap();
    picture.camera = null;
    const waiting = tilesScreenFirst(picture, view, pixelRatio);
    this.tiled = { picture, scratch, camera: { ...camera }, paintWithin, paint: null, waiting, done: [], inPlace: false, sketch: null };
    return true;
  }

  /**
   * The camera left what the shown picture can stand in for. At the same zoom, moved by whole
   * device pixels, the shown picture moves on to `camera` in place (see `LayerPicture.moveOn`),
   * keeping what it holds at no cost, and what it lacks is drawn tile by tile into it over the
   * next frames (see `drawNextTiles`); tiles it was still waiting for wait on. Otherwise a new
   * picture for `camera` becomes the one shown at once, begun from the old one scaled, and is
   * drawn tile by tile over it. Where the old one holds nothing `sketch` (a quick rough drawing)
   * stands in. Answers false when no picture can be made, after drawing the layer at once.
   */
  startTilesOver(camera: BoardCamera, view: ScreenView, pixelRatio: number, paintWithin: PaintWithin, sketch: PaintLayer | null = null): boolean {
    this.drawRegionCells(Infinity);
    const old = this.shown;
    const drawn = old?.camera;
    const scratch = this.scratchFor(Math.round(TILE_SIZE * pixelRatio));
    if (old && drawn && scratch && old.fits(view, pixelRatio) && this.moveShownOn(old, drawn, camera, view, paintWithin, scratch, sketch)) return true;
    this.dropTiles();
    const picture = this.spare ?? LayerPicture.create(this.opaque);
    this.spare = null;
    if (!old || !drawn || !picture || !scratch) {
      this.spare = picture;
      this.redrawWithin(camera, view, pixelRatio, paintWithin);
      return false;
    }
    picture.sizeFor(view, pixelRatio);
    const footprint = picture.beginFromScaled(old, drawn, camera);
    picture.camera = { ...camera };
    this.spare = old;
    this.shown = picture;
    this.shownUnfinished = true;
    this.stale = false;
    const waiting = tilesScreenFirst(picture, view, pixelRatio);
    this.tiled = { picture, scratch, camera: { ...camera }, paintWithin, paint: null, waiting, done: [], inPlace: true, sketch: sketch && { paint: sketch, covered: footprint ? [footprint] : [] } };
    return true;
  }

  /**
   * Moves the shown picture on to `camera` in place, when it holds the very pixels a drawing
   * would there; answers false, changing nothing, when it does not. What it lacks is known while
   * it is drawn in place; one left unfinished otherwise cannot say.
   */
  private moveShownOn(
    picture: LayerPicture,
    drawn: BoardCamera,
    camera: BoardCamera,
    view: ScreenView,
    paintWithin: PaintWithin,
    scratch: CanvasRenderingContext2D,
    sketch: PaintLayer | null,
  ): boolean {
    const tiled = this.tiled;
    const drawnInPlace = tiled?.inPlace && tiled.picture === picture ? tiled : null;
    if (this.shownUnfinished && !drawnInPlace) return false;
    const held = picture.heldFor(drawn, camera);
    if (!held) return false;
    const moved = (tile: Tile) => tileIntersection({ ...tile, x: tile.x + held.shiftX, y: tile.y + held.shiftY }, held.overlap) ?? [];
    const lacking = (drawnInPlace?.waiting ?? []).flatMap(moved);
    const heldAreas = held.areas.flatMap((area) => uncoveredParts(area, lacking));
    // A sketch not drawn yet is still owed where the picture held nothing before.
    const covered = drawnInPlace?.sketch ? drawnInPlace.sketch.covered.flatMap(moved) : [held.overlap];
    this.dropTiles();
    picture.moveOn(camera, held);
    const waiting = tilesScreenFirst(picture, view, picture.pixelRatio).filter((tile) => !coveredBy(tile, heldAreas));
    this.shownUnfinished = true;
    this.stale = false;
    this.tiled = { picture, scratch, camera: { ...camera }, paintWithin, paint: null, waiting, done: [], inPlace: true, sketch: sketch && { paint: sketch, covered } };
    return true;
  }

  private redrawWithin(camera: BoardCamera, view: ScreenView, pixelRatio: number, paintWithin: PaintWithin) {
    this.redraw(camera, view, pixelRatio, (ctx, layerCamera, width, height, visible) => paintWithin(visible, camera.zoom)(ctx, layerCamera, width, height, visible));
  }

  /** A few tiles over empty world cost next to nothing: a dearer drawing counts at once, a cheaper one by halves. */
  private noteCost(ms: number, area: number) {
    this.costPerWorldArea = Math.max(ms / area, 0.5 * (this.costPerWorldArea ?? 0));
  }

  /**
   * Draws the sketch a picture begun from an earlier one is still to get, for the view as it is
   * now: the frame that began the picture paid for copying the earlier one. Answers whether it
   * drew one.
   */
  drawPendingSketch(view: ScreenView): boolean {
    const tiled = this.tiled;
    const pending = tiled?.sketch;
    if (!tiled || !pending) return false;
    tiled.sketch = null;
    return this.sketchUncovered(tiled.picture, view, tiled.camera, pending.covered, pending.paint);
  }

  /**
   * Sketches what `covered` leaves of the screen and half the margin around it, or of the screen
   * alone, whichever fits the sketch's time by what drawing cost lately: a rough drawing there
   * beats the bare background, but not at the price of the frame.
   */
  private sketchUncovered(picture: LayerPicture, view: ScreenView, camera: BoardCamera, covered: readonly Tile[], sketch: PaintLayer): boolean {
    const perArea = this.costPerWorldArea;
    if (perArea === null) return false;
    const cost = worldArea(1, camera.zoom, picture.pixelRatio) * perArea;
    const screen = screenArea(picture, view, camera);
    const reach = Math.round((MARGIN / 2) * picture.pixelRatio);
    const store = { x: 0, y: 0, width: picture.canvas.width, height: picture.canvas.height };
    const around = tileIntersection({ x: screen.x - reach, y: screen.y - reach, width: screen.width + 2 * reach, height: screen.height + 2 * reach }, store);
    const fits = (parts: Tile[]) => parts.reduce((sum, part) => sum + part.width * part.height, 0) * cost <= SKETCH_BUDGET_MS;
    for (const area of around ? [around, screen] : [screen]) {
      const parts = uncoveredParts(area, covered);
      if (!fits(parts)) continue;
      picture.paintWithinParts(camera, parts, sketch);
      return true;
    }
    return false;
  }

  /**
   * Draws the next tiles of the sharp picture, those on the screen first, while the frame's share
   * of time lasts, handing each to `present` to be put on the screen at once. A canvas may draw
   * only when it is first copied; a tile is copied into its picture as it is drawn, so its time
   * is all it costs. `budgetMs` bounds the time (a frame's share when presenting, else none by
   * default). Answers whether the picture is complete; it is then the one shown.
   */
  drawNextTiles(view: ScreenView, present: PresentTile | null, budgetMs = present ? TILE_FRAME_SHARE_MS : Infinity): boolean {
    const tiled = this.tiled;
    if (!tiled) return true;
    // A sketch takes the frame's share; tiles wait for the next, unless there is no next.
    if (this.drawPendingSketch(view) && budgetMs !== Infinity) return false;
    const started = performance.now();
    const ratio = tiled.picture.pixelRatio;
    const screen = screenArea(tiled.picture, view, tiled.camera);
    const { scratch } = tiled;
    const picking = tiled.paint === null;
    // Only what reaches into the tiles still to come is picked: after a pan, a strip at an edge.
    const waitingArea = () => (tiled.waiting.length > 0 ? tiled.picture.tilesWorldArea(tiled.camera, tiled.waiting) : null) ?? tiled.picture.worldArea(tiled.camera);
    const paint = (tiled.paint ??= tiled.paintWithin(waitingArea(), tiled.camera.zoom));
    if (picking && performance.now() - started > budgetMs * PICK_PART_OF_SHARE) return false;
    let count = 0;
    let drawnPixels = 0;
    while (tiled.waiting.length > 0 && roomForAnotherTile(count, performance.now() - started, budgetMs)) {
      const tile = takeNextTile(tiled.waiting, screen) as Tile;
      const tileStarted = performance.now();
      tiled.picture.paintTile(tiled.camera, tile, paint, scratch);
      drawnPixels += tile.width * tile.height;
      tiled.done.push(tile);
      count += 1;
      // Where the world is dense one tile can outlast the frame's share: those still to come
      // around it, where it is as dense, are cut smaller.
      const minimum = MIN_TILE_SIZE * ratio;
      if (performance.now() - tileStarted > TILE_FRAME_SHARE_MS && tile.width > minimum && tile.height > minimum) {
        const around = { x: tile.x - tile.width, y: tile.y - tile.height, width: 3 * tile.width, height: 3 * tile.height };
        tiled.waiting = quarterTiles(tiled.waiting, minimum, around);
      }
      if (present && overlaps(tile, screen)) {
        const area = { x: tile.x - screen.x, y: tile.y - screen.y, width: tile.width, height: tile.height };
        present(area, (target) => {
          target.save();
          target.setTransform(1, 0, 0, 1, 0, 0);
          target.drawImage(scratch.canvas, 0, 0, tile.width, tile.height, area.x, area.y, tile.width, tile.height);
          target.restore();
        });
      }
    }
    if (drawnPixels > 0) this.noteCost(performance.now() - started, worldArea(drawnPixels, tiled.camera.zoom, ratio));
    if (tiled.waiting.length > 0) return false;
    if (!tiled.inPlace) {
      tiled.picture.camera = tiled.camera;
      this.spare = this.shown;
      this.shown = tiled.picture;
    }
    this.tiled = null;
    this.stale = false;
    this.shownUnfinished = false;
    return true;
  }

  /**
   * Draws the world again only where `region` changed it, in each picture that holds drawn world:
   * the one shown, for the camera it was drawn for, and the tiles drawn so far of a sharp one on
   * its way. The rest stays as drawn.
   */
  redrawRegion(region: ChangedRegion, paintWithin: PaintWithin) {
    this.drawRegionCells(Infinity);
    const shown = this.shown;
    const camera = shown?.camera;
    if (shown && camera) shown.paintTiles(camera, changedCells(shown, camera, region), paintWithin);
    this.redrawTiledRegion(region, paintWithin);
  }

  /**
   * Like `redrawRegion`, but the shown picture is drawn again a frame's share at a time by
   * `drawRegionCells`, at the start of the frames to come: an edit made while the user holds the
   * pointer then costs no frame more than its share. Meanwhile the cells still waiting show what
   * they showed before the edit (see `regionWaiting`). `done` is called once all is drawn, or
   * when a whole drawing makes the cells moot; at once when nothing is drawn, or while a sharp
   * picture is on its way (then the region is drawn again at once).
   */
  redrawRegionOverFrames(region: ChangedRegion, paintWithin: PaintWithin, done: () => void) {
    if (this.tiled) {
      // The screen shows two pictures, each drawn for its own camera: both are drawn again now.
      this.redrawRegion(region, paintWithin);
      done();
      return;
    }
    this.drawRegionCells(Infinity);
    const picture = this.shown;
    const camera = picture?.camera;
    const waiting = picture && camera ? changedCells(picture, camera, region, REGION_RUN) : [];
    if (!picture || !camera || waiting.length === 0) {
      done();
      return;
    }
    this.regionOverFrames = { picture, camera: { ...camera }, waiting, paint: null, paintWithin, done };
  }

  /** Whether cells of an edit are still to be drawn again (see `redrawRegionOverFrames`). */
  get regionPending(): boolean {
    return this.regionOverFrames !== null;
  }

  /**
   * The cells of an edit still to be drawn again, where they land on the screen's backing store
   * (device pixels); empty when there are none.
   */
  regionWaiting(view: ScreenView): Tile[] {
    const pending = this.regionOverFrames;
    if (!pending) return [];
    const screen = screenArea(pending.picture, view, pending.camera);
    return pending.waiting.map((cell) => ({ x: cell.x - screen.x, y: cell.y - screen.y, width: cell.width, height: cell.height }));
  }

  /**
   * Draws the waiting cells of an edit into the shown picture while `budgetMs` lasts (the first
   * always). Drawn before the frame copies the picture, they cost their own time only. Answers
   * whether none are left.
   */
  drawRegionCells(budgetMs: number): boolean {
    const pending = this.regionOverFrames;
    if (!pending) return true;
    if (pending.picture !== this.shown || !pending.picture.camera) {
      this.endRegionOverFrames();
      return true;
    }
    const started = performance.now();
    let count = 0;
    while (pending.waiting.length > 0 && roomForAnotherTile(count, performance.now() - started, budgetMs)) {
      if (!pending.paint) {
        const everything = pending.picture.tilesWorldArea(pending.camera, pending.waiting);
        if (!everything) break;
        pending.paint = pending.paintWithin(everything, pending.camera.zoom);
        count += 1;
        if (performance.now() - started > budgetMs * PICK_PART_OF_SHARE) break;
        continue;
      }
      const paint = pending.paint;
      pending.picture.paintTiles(pending.camera, [pending.waiting.shift() as Tile], () => paint);
      count += 1;
    }
    if (count === 0) pending.waiting = [];
    if (pending.waiting.length > 0) return false;
    this.endRegionOverFrames();
    return true;
  }

  private endRegionOverFrames() {
    const pending = this.regionOverFrames;
    this.regionOverFrames = null;
    pending?.done();
  }

  /** The tiles drawn so far of a sharp picture on its way, drawn again where `region` changed them. */
  private redrawTiledRegion(region: ChangedRegion, paintWithin: PaintWithin) {
    const shown = this.shown;
    const tiled = this.tiled;
    if (!tiled) return;
    // The tiles to come pick again what reaches into them: the edit may have moved it.
    tiled.paint = null;
    if (tiled.picture === shown) return;
    const changed = tiled.done.filter((tile) => region.touches(tiled.picture.tileWorldRect(tiled.camera, tile), tiled.camera.zoom));
    tiled.picture.paintTiles(tiled.camera, changed, paintWithin);
  }

  /**
   * Copies the part of the layer that lands on the screen: the sharp tiles drawn so far over the
   * scaled picture; false when there is nothing to copy.
   */
  copyOnto(target: CanvasRenderingContext2D, view: ScreenView): boolean {
    const shown = this.shown?.camera ? this.shown : null;
    const tiled = this.tiled;
    if (!tiled || tiled.inPlace || tiled.done.length === 0) {
      if (!shown?.camera) return false;
      shown.copyOnto(target, view, shown.camera);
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
    tiled.picture.copyOnto(target, view, tiled.camera);
    target.restore();
    return true;
  }
}
