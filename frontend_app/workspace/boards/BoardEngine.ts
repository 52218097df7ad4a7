import { MAX_ZOOM, MIN_ZOOM, type BoardBackground } from './boardDocument';
import { clamp, worldRect, type Point, type Rect } from './boardGeometry';
import type { BoardItem } from './boardItems';
import { paintTextureTile } from './boardTextures';
import { drawGrid, gridColours } from './boardGrid';
import type { PaintWithin } from './LayerPicture';
import { layerShows, MAX_MOVING_SCALE, TILE_FRAME_SHARE_MS, WorldLayer, type ChangedRegion, type ScreenView } from './WorldLayer';

export interface BoardCamera {
  /** Screen position of the world origin, CSS pixels. */
  x: number;
  y: number;
  /** Screen pixels per world unit. */
  zoom: number;
}

type DrawHook = (ctx: CanvasRenderingContext2D, camera: BoardCamera) => void;
/** Draws the world in world units; `visible` is the world rectangle being drawn. */
type WorldDrawHook = (ctx: CanvasRenderingContext2D, camera: BoardCamera, visible: Rect) => void;

/** Every animation step counts as a 60th of a second, whatever the real frame time. */
const STEP = 1 / 60;
const MAX_PIXEL_RATIO = 2;
/** Screen pixels around the content that string labels, shadows and outlines may reach. */
const CONTENT_PADDING = 64;
/** How far a zoom may scale the drawn background before it is drawn live instead. */
const MAX_BACKGROUND_SCALE = 2;

const clampZoom = (zoom: number) => clamp(MIN_ZOOM, MAX_ZOOM, zoom);

/**
 * Owns the board's canvas: its size, the camera with its springy zoom and fly-to, and the
 * background. A frame is drawn on the next animation frame after anything changed.
 */
export class BoardEngine {
  camera: BoardCamera = { x: 0, y: 0, zoom: 1 };
  onDraw: WorldDrawHook | null = null;
  /**
   * Answers a drawer for many small parts of a world area, picking what reaches into the area
   * once (see `BoardScene.drawerWithin`); without it parts are drawn with `onDraw`.
   */
  onDrawWithin: ((area: Rect, zoom: number) => (ctx: CanvasRenderingContext2D, zoom: number, visible: Rect) => void) | null = null;
  /**
   * Draws the world roughly and quickly (`onDraw` with its hook's arguments), to stand in where
   * the camera uncovers what is not drawn yet; without it the background shows there meanwhile.
   */
  onDrawSketch: WorldDrawHook | null = null;
  /** Draws, in world units over the world, what moves apart from it (items being dragged). */
  onDrawFloating: DrawHook | null = null;
  onDrawUI: DrawHook | null = null;
  onZoomChange: ((zoom: number) => void) | null = null;
  /** The world rectangle that holds anything to draw, or null when unknown. */
  contentBounds: (() => Rect | null) | null = null;
  width = 0;
  height = 0;
  pixelRatio = 1;

  private lightModeValue: boolean;
  private backgroundValue: BoardBackground | null = null;
  private readonly patterns = new Map<string, CanvasPattern | null>();
  private readonly ctx: CanvasRenderingContext2D | null;
  private zoomTarget = 1;
  private zoomVelocity = 0;
  private zoomSpringActive = false;
  private focusWorld: Point = { x: 0, y: 0 };
  private focusScreen: Point = { x: 0, y: 0 };
  private flight: BoardCamera | null = null;
  private xVelocity = 0;
  private yVelocity = 0;
  private frameRequest = 0;
  private offScreenTimer: ReturnType<typeof setTimeout> | 0 = 0;
  private needsDraw = true;
  /** The last frame drawn drew tiles of the world first: the next frame without drawing rests. */
  private tilesInLastRender = false;
  private destroyed = false;
  private readonly resizeObserver: ResizeObserver | null = null;
  private readonly worldLayer = new WorldLayer();
  /** The background at rest, copied while the camera pans; drawn live while it zooms. */
  private readonly backgroundLayer = new WorldLayer(true);
  /**
   * While an edit's cells are drawn again over frames, where the floating items show: where that
   * is done (they were lifted out of the world) or where it is still to come (they were put back).
   */
  private floatingShownWhere: 'drawn' | 'waiting' | null = null;
  /** An edit's cells were queued since the last frame: that frame shows the edit as it is, and they start in the next. */
  private regionQueued = false;

  constructor(
    readonly canvas: HTMLCanvasElement,
    lightMode: boolean,
  ) {
    this.lightModeValue = lightMode;
    // Every frame paints every pixel, so the canvas is opaque and the page composites it without blending.
    this.ctx = canvas.getContext('2d', { alpha: false });
    const parent = canvas.parentElement;
    if (parent && typeof ResizeObserver !== 'undefined') {
      this.resizeObserver = new ResizeObserver(() => this.fitToParent());
      this.resizeObserver.observe(parent);
    }
    this.fitToParent();
    this.scheduleFrame();
  }

  get lightMode() {
    return this.lightModeValue;
  }
  set lightMode(value: boolean) {
    this.lightModeValue = value;
    this.backgroundLayer.invalidate();
    this.requestFrame();
  }

  get background(): BoardBackground | null {
    return this.backgroundValue;
  }
  set background(value: BoardBackground | null) {
    this.backgroundValue = value ?? null;
    this.backgroundLayer.invalidate();
    this.requestFrame();
  }

  /** The scene changed: the world is drawn again on the next frame. */
  invalidate() {
    this.worldLayer.invalidate();
    this.requestFrame();
  }

  /**
   * An edit changed the world only within `region`: that part of the drawn world is drawn again
   * now, the rest kept, and the next frame shows it.
   */
  redrawRegion(region: ChangedRegion) {
    this.worldLayer.redrawRegion(region, this.paintWithin);
    this.requestFrame();
  }

  /**
   * The floating items were lifted out of the drawn world within `region`. The world there is
   * drawn again without them over the next frames, a frame's share at a time; until it all is,
   * they are held where they were (`floatingHeld`) and show only where it is done, the rest still
   * showing them as drawn. `ready` is called once it all is drawn.
   */
  liftFloating(region: ChangedRegion, ready: () => void) {
    this.redrawRegionOverFrames(region, 'drawn', ready);
  }

  /**
   * The floating items were put back into the world within `region`, which is drawn again with
   * them over the next frames; until it all is, they show floating only where that is still to
   * come. `landed` is called once it all is drawn.
   */
  dropFloating(region: ChangedRegion, landed: () => void) {
    this.redrawRegionOverFrames(region, 'waiting', landed);
  }

  /** Whether lifted items must stay where they are until the world under them is drawn (see `liftFloating`). */
  get floatingHeld(): boolean {
    return this.floatingShownWhere === 'drawn';
  }

  /** Draws at once what an earlier edit still has to draw over the next frames, calling its `done`. */
  finishEdits() {
    this.worldLayer.drawRegionCells(Infinity);
  }

  private redrawRegionOverFrames(region: ChangedRegion, shownWhere: 'drawn' | 'waiting', done: () => void) {
    this.finishEdits();
    this.floatingShownWhere = shownWhere;
    this.worldLayer.redrawRegionOverFrames(region, this.paintWithin, () => {
      this.floatingShownWhere = null;
      done();
    });
    this.regionQueued = true;
    this.requestFrame();
  }

  /** Only the camera, the background or the overlay changed: the drawn world may be reused. */
  requestFrame() {
    this.needsDraw = true;
    this.scheduleFrame();
  }

  /** True while the zoom spring or a fly-to is moving the camera. */
  get animating() {
    return this.zoomSpringActive || this.flight !== null;
  }

  /**
   * True while the world on the screen is drawn again sharp, a few tiles a frame, after the camera
   * came to rest, or where a press or a release changed it. The world around the screen (shown
   * after a pan) follows between frames.
   */
  get redrawing() {
    return this.worldLayer.regionPending || this.worldLayer.screenWaiting(this.screenView());
  }

  /** True while any part of the world, on the screen or around it, is still to be drawn again. */
  get redrawingAround() {
    return this.worldLayer.redrawing;
  }

  private screenView(): ScreenView {
    return { camera: this.camera, width: this.width, height: this.height };
  }

  screenToWorld(x: number, y: number): Point {
    return { x: (x - this.camera.x) / this.camera.zoom, y: (y - this.camera.y) / this.camera.zoom };
  }

  worldToScreen(x: number, y: number): Point {
    return { x: x * this.camera.zoom + this.camera.x, y: y * this.camera.zoom + this.camera.y };
  }

  /**
   * Places the camera at once (a restored view), with the spring at rest on that zoom. Nothing
   * moved there, so the world is drawn whole for it rather than begun from a picture of
   * elsewhere (which may even be of the board before it was loaded).
   */
  setView(x: number, y: number, zoom: number) {
    this.camera = { x, y, zoom: clampZoom(zoom) };
    this.stopMotion();
    this.worldLayer.invalidate();
    this.onZoomChange?.(this.camera.zoom);
    this.requestFrame();
  }

  /** Moves the camera by a screen distance, keeping a running zoom from pulling it back. */
  panBy(dx: number, dy: number) {
    this.camera.x += dx;
    this.camera.y += dy;
    this.shiftZoomFocus(dx, dy);
    if (this.flight) this.stopMotion();
    this.requestFrame();
  }

  /** Zooms towards a screen point; quick steps multiply the target, so they add up. */
  zoomAt(sx: number, sy: number, multiplier: number) {
    this.flight = null;
    this.xVelocity = 0;
    this.yVelocity = 0;
    this.zoomTarget = clampZoom(this.zoomTarget * multiplier);
    this.focusWorld = this.screenToWorld(sx, sy);
    this.focusScreen = { x: sx, y: sy };
    this.zoomSpringActive = true;
    this.requestFrame();
  }

  shiftZoomFocus(dx: number, dy: number) {
    this.focusScreen = { x: this.focusScreen.x + dx, y: this.focusScreen.y + dy };
  }

  /** Frames the items' bounds (no zoom above 2); nothing for no items. */
  fitToContent(items: readonly BoardItem[], margin = 80, instant = false) {
    if (items.length === 0) return;
    let left = Infinity;
    let top = Infinity;
    let right = -Infinity;
    let bottom = -Infinity;
    for (const item of items) {
      const rect = item.rect();
      left = Math.min(left, rect.left);
      top = Math.min(top, rect.top);
      right = Math.max(right, rect.right);
      bottom = Math.max(bottom, rect.bottom);
    }
    const boundsWidth = right - left;
    const boundsHeight = bottom - top;
    const zoom = clampZoom(
      Math.min((this.width - 2 * margin) / Math.max(1, boundsWidth), (this.height - 2 * margin) / Math.max(1, boundsHeight), 2),
    );
    const target = {
      zoom,
      x: this.width / 2 - (left + boundsWidth / 2) * zoom,
      y: this.height / 2 - (top + boundsHeight / 2) * zoom,
    };
    if (instant) {
      this.setView(target.x, target.y, target.zoom);
      return;
    }
    this.stopMotion();
    this.zoomTarget = zoom;
    this.flight = target;
    this.requestFrame();
  }

  /** One animation step of the zoom spring or the fly-to; answers whether the camera moved. */
  advance(): boolean {
    if (this.flight) {
      this.advanceFlight(this.flight);
      return true;
    }
    if (this.zoomSpringActive) {
      this.advanceZoomSpring();
      return true;
    }
    return false;
  }

  private advanceZoomSpring() {
    const d = this.zoomTarget - this.camera.zoom;
    if (Math.abs(d) < 0.00004 && Math.abs(this.zoomVelocity) < 0.00004) {
      this.camera.zoom = this.zoomTarget;
      this.placeFocus();
      this.zoomVelocity = 0;
      this.zoomSpringActive = false;
      this.worldLayer.markStale(this.camera);
      this.onZoomChange?.(this.camera.zoom);
      return;
    }
    this.zoomVelocity += (100 * d - 19 * this.zoomVelocity) * STEP;
    this.camera.zoom = clampZoom(this.camera.zoom + this.zoomVelocity * STEP);
    this.placeFocus();
    this.onZoomChange?.(this.camera.zoom);
  }

  private placeFocus() {
    this.camera.x = this.focusScreen.x - this.focusWorld.x * this.camera.zoom;
    this.camera.y = this.focusScreen.y - this.focusWorld.y * this.camera.zoom;
  }

  private advanceFlight(target: BoardCamera) {
    const dz = target.zoom - this.camera.zoom;
    const dx = target.x - this.camera.x;
    const dy = target.y - this.camera.y;
    this.zoomVelocity += (140 * dz - 23 * this.zoomVelocity) * STEP;
    this.camera.zoom = clampZoom(this.camera.zoom + this.zoomVelocity * STEP);
    this.xVelocity += (140 * dx - 23 * this.xVelocity) * STEP;
    this.camera.x += this.xVelocity * STEP;
    this.yVelocity += (140 * dy - 23 * this.yVelocity) * STEP;
    this.camera.y += this.yVelocity * STEP;
    const settled =
      Math.abs(dz) < 0.0004 &&
      Math.abs(dx) < 0.4 &&
      Math.abs(dy) < 0.4 &&
      Math.abs(this.zoomVelocity) < 0.0004 &&
      Math.abs(this.xVelocity) < 0.4 &&
      Math.abs(this.yVelocity) < 0.4;
    if (settled) {
      this.camera = { ...target };
      this.stopMotion();
      this.worldLayer.markStale(this.camera);
    }
    this.onZoomChange?.(this.camera.zoom);
  }

  private stopMotion() {
    this.flight = null;
    this.zoomSpringActive = false;
    this.zoomVelocity = 0;
    this.xVelocity = 0;
    this.yVelocity = 0;
    this.zoomTarget = this.camera.zoom;
  }

  /** Takes the parent's CSS size, with a backing store at the pixel ratio (at most 2). */
  private fitToParent() {
    const parent = this.canvas.parentElement;
    if (!parent) return;
    const box = parent.getBoundingClientRect();
    this.pixelRatio = Math.min(MAX_PIXEL_RATIO, (typeof window !== 'undefined' && window.devicePixelRatio) || 1);
    this.width = box.width;
    this.height = box.height;
    this.canvas.style.width = `${box.width}px`;
    this.canvas.style.height = `${box.height}px`;
    const backingWidth = Math.round(box.width * this.pixelRatio);
    const backingHeight = Math.round(box.height * this.pixelRatio);
    if (this.canvas.width !== backingWidth || this.canvas.height !== backingHeight) {
      this.canvas.width = backingWidth;
      this.canvas.height = backingHeight;
      this.worldLayer.invalidate();
      this.backgroundLayer.invalidate();
      this.needsDraw = true;
      this.render();
    }
  }

  private scheduleFrame() {
    if (this.frameRequest || this.destroyed || typeof requestAnimationFrame === 'undefined') return;
    this.frameRequest = requestAnimationFrame(() => {
      this.frameRequest = 0;
      if (this.destroyed) return;
      // An edit's cells go into the drawn world before this frame copies it, so only they cost;
      // the frame that first shows the edit (a press, a release) has the edit's own work.
      if (this.worldLayer.regionPending && !this.regionQueued) {
        this.worldLayer.drawRegionCells(TILE_FRAME_SHARE_MS);
        this.needsDraw = true;
      }
      this.regionQueued = false;
      if (this.advance()) this.needsDraw = true;
      if (this.needsDraw) this.render();
      else if (this.tilesInLastRender) this.tilesInLastRender = false;
      else if (this.redrawing) this.drawNextTiles();
      if (this.animating || this.redrawing) this.scheduleFrame();
      else if (this.offScreenWorkLeft) this.scheduleTilesOffScreen();
    });
  }

  /**
   * Draws the tiles around the screen between frames, a frame's share at a time, then the
   * background's layer: they change nothing on the screen, so they wait for no frame, and a frame
   * that comes first takes over.
   */
  private scheduleTilesOffScreen() {
    if (this.offScreenTimer || this.destroyed) return;
    this.offScreenTimer = setTimeout(() => {
      this.offScreenTimer = 0;
      if (this.destroyed || this.frameRequest) return;
      if (!this.worldLayer.redrawing) {
        this.redrawBackgroundLayer();
        return;
      }
      this.drawNextTiles();
      if (this.offScreenWorkLeft && !this.frameRequest) this.scheduleTilesOffScreen();
    }, 0);
  }

  /** Whether the background's layer, copied by pans, is not drawn for the camera at rest. */
  private get backgroundBehind(): boolean {
    return !this.backgroundLayer.canShow(this.screenView(), this.pixelRatio, false, () => null);
  }

  /** Work between frames: the world around the screen, then the background's layer. */
  private get offScreenWorkLeft(): boolean {
    return this.worldLayer.redrawing || (!this.animating && this.backgroundBehind);
  }

  private redrawBackgroundLayer() {
    if (this.backgroundBehind) this.backgroundLayer.redraw(this.camera, this.screenView(), this.pixelRatio, this.paintBackground);
  }

  /**
   * Where the camera is heading: the resting camera of a zoom or flight that ends further out
   * than it is now, else the camera itself. Drawn for that camera, the world covers every frame
   * of a zoom out without being drawn again on the way.
   */
  private headingCamera(): BoardCamera {
    const camera = this.camera;
    if (this.flight && this.flight.zoom < camera.zoom) return { ...this.flight };
    if (this.zoomSpringActive && this.zoomTarget < camera.zoom) return this.springCameraAt(this.zoomTarget);
    return camera;
  }

  /** The camera of the running zoom when it passes `zoom`: the focus stays where it is on the screen. */
  private springCameraAt(zoom: number): BoardCamera {
    return { zoom, x: this.focusScreen.x - this.focusWorld.x * zoom, y: this.focusScreen.y - this.focusWorld.y * zoom };
  }

  /**
   * The camera a moving frame draws the world for: where the motion is heading when that picture
   * can stand in for the screen now, else as far towards it as one can (a long zoom out then
   * begins a picture a few times on the way, not at every step), else the camera itself.
   */
  private motionCamera(view: ScreenView, content: () => Rect | null): BoardCamera {
    const heading = this.headingCamera();
    if (heading === this.camera) return { ...heading };
    if (layerShows(heading, view, true, content)) return heading;
    const partway = this.zoomSpringActive ? this.springCameraAt(Math.max(heading.zoom, (this.camera.zoom / MAX_MOVING_SCALE) * 1.001)) : null;
    return partway && layerShows(partway, view, true, content) ? partway : { ...this.camera };
  }

  /**
   * Draws one frame now: the background, the world (drawn once, then copied while only the camera
   * moves), then the overlay. When the camera leaves the drawn part, and once a motion rests, the
   * world is drawn again a few tiles a frame; `sharp` finishes that at once, for a picture taken
   * of the canvas.
   */
  render(sharp = false) {
    const ctx = this.ctx;
    this.needsDraw = false;
    if (!ctx) return;
    ctx.setTransform(this.pixelRatio, 0, 0, this.pixelRatio, 0, 0);
    const view: ScreenView = { camera: this.camera, width: this.width, height: this.height };
    const moving = this.animating;
    const content = () => this.paddedContentBounds();
    const layer = this.worldLayer;
    // A scaled picture would misplace the cells of an edit still on its way, and a picture taken wants them all.
    if (moving || sharp) layer.drawRegionCells(Infinity);
    if (moving && !layer.drawingInPlace) layer.cancelTiles();
    let tiling = false;
    let begunOver = false;
    // Tiles already under way go on in this frame; new ones start in the next, this one being whole.
    const tilesUnderWay = layer.redrawing;
    if (!layer.canShow(view, this.pixelRatio, moving, content)) {
      if (!moving && !layer.unfinished && layer.canShow(view, this.pixelRatio, true, content)) {
        // At rest after a motion: the scaled picture stays until the sharp one replaces it.
        tiling = layer.startTiles(this.camera, view, this.pixelRatio, this.paintWithin);
        if (tiling && sharp) tiling = !layer.drawNextTiles(view, null);
      } else if (layer.hasPicture) {
        // Leaving what is drawn: the old picture stays, shifted or scaled, and the world is drawn
        // for the camera a frame's share at a time over it, never whole in one frame.
        const target = moving ? this.motionCamera(view, content) : { ...this.camera };
        tiling = layer.startTilesOver(target, view, this.pixelRatio, this.paintWithin, this.onDrawSketch ? this.paintSketch : null);
        begunOver = tiling;
      } else {
        layer.redraw(moving ? this.motionCamera(view, content) : this.camera, view, this.pixelRatio, this.paintLayer);
        if (!moving) layer.reserveTilePicture(view, this.pixelRatio);
      }
    }
    const inPlace = layer.drawingInPlace;
    // While a zoom or flight runs, a picture begun from an earlier one is sketched at once where
    // that one held nothing: every step shows it, scaled.
    if (inPlace && moving && !sharp) layer.drawPendingSketch(view);
    // A picture drawn in place gets its tiles before it is copied, for the screen may show it
    // scaled; not while a zoom or flight runs, whose next steps would soon leave them behind, nor
    // in the frame that began it, which paid for copying the old one.
    if (inPlace && (!moving || sharp)) {
      if (sharp || !begunOver) layer.drawNextTiles(view, null, sharp ? Infinity : TILE_FRAME_SHARE_MS);
      // A pan drawn from outside the frame loop comes just after it in the same frame: the loop's
      // tiles then wait a frame, so the two do not spend two shares in one.
      this.tilesInLastRender = true;
      // The background is drawn live meanwhile; its layer is drawn again between frames after.
      tiling = true;
    }
    ctx.clearRect(0, 0, this.width, this.height);
    this.drawBackgroundLayer(ctx, view, moving ? 'moving' : tiling ? 'live' : 'rest');
    if (!layer.copyOnto(ctx, view)) this.drawWorld(ctx, this.camera, worldRect(this.camera, this.width, this.height, 0));
    this.drawFloating(ctx);
    this.onDrawUI?.(ctx, this.camera);
    if (tiling && tilesUnderWay && !inPlace && this.redrawing) this.drawNextTiles();
  }

  /**
   * Puts the next sharp tiles of the world on the screen, each over the background and under
   * the overlay, leaving the rest of the canvas as the last frame drew it.
   */
  private drawNextTiles() {
    const ctx = this.ctx;
    if (!ctx) return;
    const complete = this.worldLayer.drawNextTiles(this.screenView(), (area, copy) => {
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      ctx.rect(area.x, area.y, area.width, area.height);
      ctx.clip();
      ctx.setTransform(this.pixelRatio, 0, 0, this.pixelRatio, 0, 0);
      this.drawBackground(ctx, this.camera, this.width, this.height);
      copy(ctx);
      this.drawFloating(ctx);
      this.onDrawUI?.(ctx, this.camera);
      ctx.restore();
    });
    // The screen now shows what a whole frame would. The background's layer, copied by the pans
    // to come, is drawn again for this camera in a slice of its own: added to the slice or frame
    // that finished the world, it made that one overrun.
    if (complete) this.scheduleTilesOffScreen();
  }

  /** The content's bounds widened by a screen margin, so labels drawn at screen size stay inside. */
  private paddedContentBounds(): Rect | null {
    const bounds = this.contentBounds?.();
    if (!bounds) return null;
    const pad = CONTENT_PADDING / this.camera.zoom;
    return { left: bounds.left - pad, top: bounds.top - pad, right: bounds.right + pad, bottom: bounds.bottom + pad };
  }

  /**
   * The background from its layer: copied while panning, scaled a little while zooming (its lines
   * keep their look), drawn live beyond that and while the world is drawn again in tiles (which
   * has the frame's time), and its layer drawn again once the camera rests.
   */
  private drawBackgroundLayer(ctx: CanvasRenderingContext2D, view: ScreenView, phase: 'moving' | 'live' | 'rest') {
    if (phase === 'live') {
      this.drawBackground(ctx, this.camera, this.width, this.height);
      return;
    }
    const moving = phase === 'moving';
    const layer = this.backgroundLayer;
    const scale = this.camera.zoom / (layer.drawnZoom ?? Number.NaN);
    const mildlyScaled = scale >= 1 / MAX_BACKGROUND_SCALE && scale <= MAX_BACKGROUND_SCALE;
    const reusable = layer.canShow(view, this.pixelRatio, moving, () => null) && (!moving || mildlyScaled);
    if (!reusable && !moving) layer.redraw(this.camera, view, this.pixelRatio, this.paintBackground);
    if ((!reusable && moving) || !layer.copyOnto(ctx, view)) this.drawBackground(ctx, this.camera, this.width, this.height);
  }

  private readonly paintBackground = (ctx: CanvasRenderingContext2D, camera: BoardCamera, width: number, height: number) =>
    this.drawBackground(ctx, camera, width, height);

  private readonly paintLayer = (ctx: CanvasRenderingContext2D, camera: BoardCamera, _width: number, _height: number, visible: Rect) =>
    this.drawWorld(ctx, camera, visible);

  /** A painter for many small parts of a world area (see `onDrawWithin`). */
  private readonly paintWithin: PaintWithin = (area, zoom) => {
    const draw = this.onDrawWithin?.(area, zoom);
    if (!draw) return this.paintLayer;
    return (ctx, camera, _width, _height, visible) => this.drawWorld(ctx, camera, visible, (target, view) => draw(target, view.zoom, visible));
  };

  private readonly paintSketch = (ctx: CanvasRenderingContext2D, camera: BoardCamera, _width: number, _height: number, visible: Rect) =>
    this.drawWorld(ctx, camera, visible, this.onDrawSketch);

  private drawFloating(ctx: CanvasRenderingContext2D) {
    if (!this.onDrawFloating) return;
    ctx.save();
    const waiting = this.floatingShownWhere ? this.worldLayer.regionWaiting(this.screenView()) : [];
    if (waiting.length > 0) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      if (this.floatingShownWhere === 'drawn') ctx.rect(0, 0, this.canvas.width, this.canvas.height);
      for (const cell of waiting) ctx.rect(cell.x, cell.y, cell.width, cell.height);
      ctx.clip('evenodd');
      ctx.setTransform(this.pixelRatio, 0, 0, this.pixelRatio, 0, 0);
    }
    ctx.translate(this.camera.x, this.camera.y);
    ctx.scale(this.camera.zoom, this.camera.zoom);
    this.onDrawFloating(ctx, this.camera);
    ctx.restore();
  }

  /** The world through the camera, what reaches into `visible` (world units). */
  private drawWorld(ctx: CanvasRenderingContext2D, camera: BoardCamera, visible: Rect, draw = this.onDraw) {
    ctx.save();
    ctx.translate(camera.x, camera.y);
    ctx.scale(camera.zoom, camera.zoom);
    draw?.(ctx, camera, visible);
    ctx.restore();
  }

  private texturePattern(ctx: CanvasRenderingContext2D, id: string): CanvasPattern | null {
    if (!this.patterns.has(id)) {
      const tile = paintTextureTile(id);
      this.patterns.set(id, tile ? ctx.createPattern(tile, 'repeat') : null);
    }
    return this.patterns.get(id) ?? null;
  }

  /** The background for a screen of the given size seen through `camera`. */
  private drawBackground(ctx: CanvasRenderingContext2D, camera: BoardCamera, width: number, height: number) {
    const background = this.backgroundValue;
    const defaultFill = this.lightModeValue ? '#f1f5f9' : '#0f0f13';
    if (background?.type === 'texture') {
      const pattern = this.texturePattern(ctx, background.id);
      if (pattern) {
        pattern.setTransform(new DOMMatrix([camera.zoom, 0, 0, camera.zoom, camera.x, camera.y]));
        ctx.fillStyle = pattern;
      } else {
        ctx.fillStyle = defaultFill;
      }
      ctx.fillRect(0, 0, width, height);
      return;
    }
    const fill = background?.type === 'color' ? background.color : defaultFill;
    ctx.fillStyle = fill;
    ctx.fillRect(0, 0, width, height);
    drawGrid(ctx, camera, width, height, gridColours(background?.type === 'color', this.lightModeValue), fill);
  }

  destroy() {
    this.destroyed = true;
    if (this.frameRequest && typeof cancelAnimationFrame !== 'undefined') cancelAnimationFrame(this.frameRequest);
    this.frameRequest = 0;
    if (this.offScreenTimer) clearTimeout(this.offScreenTimer);
    this.offScreenTimer = 0;
    this.resizeObserver?.disconnect();
  }
}
