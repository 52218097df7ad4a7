// Draws a board with the board engine in a real browser, for the browser tests of what only a
// real canvas shows: the pixels of a picture drawn tile by tile, or drawn again only where an
// edit changed it, against one drawn at once.
import { BoardEngine, type BoardCamera } from '../BoardEngine';
import type { Rect } from '../boardGeometry';
import { BoardScene } from '../BoardScene';
import { BoardToolController } from '../BoardToolController';

let engine: BoardEngine | null = null;
let scene: BoardScene | null = null;
let controller: BoardToolController | null = null;
/** The largest share of the screen's world that one drawing of the world covered since the last count. */
let largestDrawing = 0;
/** The largest share of the screen that lost content the frame before showed right, since the last count. */
let largestLoss = 0;

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

function open(document: unknown, camera: { x: number; y: number; zoom: number }, selected: { items?: string[]; strings?: string[] } = {}, lightMode = true) {
  controller?.destroy();
  engine?.destroy();
  const stage = window.document.getElementById('stage') as HTMLElement;
  stage.replaceChildren();
  const canvas = window.document.createElement('canvas');
  stage.appendChild(canvas);
  scene = new BoardScene();
  scene.loadData(document);
  for (const node of scene.nodes) node.selected = selected.items?.includes(node.id) ?? false;
  for (const connection of scene.connections) connection.selected = selected.strings?.includes(connection.id) ?? false;
  const board = scene;
  engine = new BoardEngine(canvas, lightMode);
  const boardEngine = engine;
  const noteDrawing = (visible: Rect, zoom: number) => {
    const screen = (boardEngine.width * boardEngine.height) / zoom ** 2;
    largestDrawing = Math.max(largestDrawing, ((visible.right - visible.left) * (visible.bottom - visible.top)) / screen);
  };
  engine.onDraw = (ctx, view, visible) => {
    noteDrawing(visible, view.zoom);
    board.draw(ctx, view.zoom, visible);
  };
  engine.onDrawWithin = (area, zoom) => {
    const draw = board.drawerWithin(area, zoom);
    return (ctx, drawZoom, visible) => {
      noteDrawing(visible, drawZoom);
      draw(ctx, drawZoom, visible);
    };
  };
  engine.onDrawSketch = (ctx, view, visible) => board.drawSketch(ctx, view.zoom, visible);
  engine.onDrawFloating = (ctx, view) => board.drawFloating(ctx, view.zoom);
  engine.contentBounds = () => board.contentBounds();
  controller = new BoardToolController(canvas, engine, scene);
  engine.setView(camera.x, camera.y, camera.zoom);
  // The engine drew its first frame when made, before it could draw the scene.
  engine.invalidate();
  engine.render();
}

/**
 * A press at the screen point `from` (Shift held when asked), moves a frame apart in `steps`
 * steps to `to`, and the release unless `release` is false (the items are then still being
 * dragged); answers once the engine rests, two frames later. With `zoomFirst` a wheel step zooms
 * at the press point first, and the press comes as soon as the zoom rests, while the world is
 * being drawn again sharp. With `panFirst` a pan leaves the drawn world first, and the press
 * comes the frame after, while the world it uncovered is still being drawn. Answers how many
 * frames of the moves showed the dragged items following the pointer over a world drawn for the
 * camera, and the largest share of the screen that one of them showed otherwise than the rest of
 * the world drawn at once with the dragged items over it (see `compareWithFloatingOver`).
 */
async function drag(
  from: { x: number; y: number },
  to: { x: number; y: number },
  { steps = 4, shift = false, release = true, zoomFirst = 0, panFirst = null as { dx: number; dy: number } | null } = {},
) {
  const canvas = window.document.querySelector('#stage canvas') as HTMLCanvasElement;
  const box = canvas.getBoundingClientRect();
  const mouse = (type: string, x: number, y: number) => new MouseEvent(type, { clientX: box.left + x, clientY: box.top + y, button: 0, shiftKey: shift, bubbles: true });
  const board = engine as BoardEngine;
  if (panFirst) {
    board.panBy(panFirst.dx, panFirst.dy);
    board.render();
    await nextFrame();
    if (!board.redrawingAround) throw new Error('the world the pan uncovered was drawn before the press');
  } else if (zoomFirst) {
    board.zoomAt(from.x, from.y, zoomFirst);
    while (board.animating) await nextFrame();
    await nextFrame();
    if (!board.redrawing) throw new Error('the sharp picture was complete before the press');
  } else {
    await nextFrame();
  }
  canvas.dispatchEvent(mouse('mousedown', from.x, from.y));
  await nextFrame();
  let largestOff = 0;
  let comparedFrames = 0;
  for (let step = 1; step <= steps; step += 1) {
    window.dispatchEvent(mouse('mousemove', from.x + ((to.x - from.x) * step) / steps, from.y + ((to.y - from.y) * step) / steps));
    await nextFrame();
    if (board.floatingHeld || board.redrawing) continue;
    largestOff = Math.max(largestOff, compareWithFloatingOver(8));
    comparedFrames += 1;
  }
  if (release) window.dispatchEvent(mouse('mouseup', to.x, to.y));
  while (board.animating || board.redrawing) await nextFrame();
  await nextFrame();
  await nextFrame();
  return { comparedFrames, largestOff };
}

/**
 * The canvas while items are dragged against the rest of the world drawn again at once with the
 * dragged items over it, on a hidden stage of the same size, compared as in `compareWithFullRedraw`.
 */
function compareWithFloatingOver(tolerance: number) {
  const board = engine as BoardEngine;
  const stage = window.document.getElementById('reference') as HTMLElement;
  const canvas = window.document.createElement('canvas');
  stage.replaceChildren(canvas);
  const reference = new BoardEngine(canvas, board.lightMode);
  const boardScene = scene as BoardScene;
  reference.onDraw = (ctx, view, visible) => boardScene.draw(ctx, view.zoom, visible);
  reference.onDrawFloating = (ctx, view) => boardScene.drawFloating(ctx, view.zoom);
  reference.setView(board.camera.x, board.camera.y, board.camera.zoom);
  reference.render();
  const direct = pixels(canvas);
  reference.destroy();
  return differingShare(pixels(), direct, canvas.width, canvas.height, tolerance);
}

function pixels(canvas = window.document.querySelector('#stage canvas') as HTMLCanvasElement): Uint8ClampedArray {
  const ctx = canvas.getContext('2d') as CanvasRenderingContext2D;
  return ctx.getImageData(0, 0, canvas.width, canvas.height).data;
}

/** Something done `after` frames into drawing the sharp picture: a pan by (dx, dy), or a picture taken of the canvas. */
type DuringRedraw = { after: number } & ({ pan: { dx: number; dy: number } } | { capture: true });

/** A wheel step at a point, or a pan by a screen distance. */
type CameraStep = { x: number; y: number; multiplier: number } | { dx: number; dy: number };

/**
 * Camera steps, one a frame (or a flight that fits the board), then frames until the camera
 * rests and the sharp picture is complete, with `during` done on the way, and then `framesAfter`
 * more (none: the canvas as the last tiles left it). Answers the number of frames the sharp
 * picture was being drawn after the camera rested.
 */
async function zoomAndSettle(steps: CameraStep[] | 'fit', during?: DuringRedraw, framesAfter = 2, watchPans = false) {
  const board = engine as BoardEngine;
  largestDrawing = 0;
  largestLoss = 0;
  if (steps === 'fit') board.fitToContent((scene as BoardScene).nodes);
  for (const step of steps === 'fit' ? [] : steps) {
    const before = watchPans ? { shown: pixels(), camera: { ...board.camera } } : null;
    if ('dx' in step) board.panBy(step.dx, step.dy);
    else board.zoomAt(step.x, step.y, step.multiplier);
    await nextFrame();
    if (before) largestLoss = Math.max(largestLoss, heldContentLost(before.shown, before.camera));
  }
  while (board.animating) await nextFrame();
  let redrawFrames = 0;
  while (board.redrawing) {
    if (during && redrawFrames === during.after) {
      if ('pan' in during) board.panBy(during.pan.dx, during.pan.dy);
      else board.render(true);
    }
    redrawFrames += 1;
    await nextFrame();
  }
  for (let frame = 0; frame < framesAfter; frame += 1) await nextFrame();
  return redrawFrames;
}

/**
 * The canvas of the board drawn again at once for the camera, with the world (or, without
 * `world`, the background alone), on a hidden stage of the same size.
 */
function directFrame(camera: BoardCamera, world: boolean): Uint8ClampedArray {
  const stage = window.document.getElementById('reference') as HTMLElement;
  const canvas = window.document.createElement('canvas');
  stage.replaceChildren(canvas);
  const reference = new BoardEngine(canvas, (engine as BoardEngine).lightMode);
  const board = scene as BoardScene;
  if (world) reference.onDraw = (ctx, view, visible) => board.draw(ctx, view.zoom, visible);
  reference.setView(camera.x, camera.y, camera.zoom);
  reference.render();
  const data = pixels(canvas);
  reference.destroy();
  return data;
}

/**
 * After the camera moved from `camera` by whole device pixels at the same zoom (a pan), the share
 * of the screen where the frame before (`before`) showed the world right (as a direct redraw
 * shows it, and not as the background alone) and this frame, where the same world now lies,
 * shows the background there or something far from the world: content blanked or covered
 * meanwhile. A stand-in a little off (a picture's edge lacking a shadow from beyond it) is not
 * lost. The frames are compared averaged over 3 × 3 pixels, as in `compareWithFullRedraw`. Other
 * motions are not compared (0).
 */
function heldContentLost(before: Uint8ClampedArray, camera: BoardCamera, tolerance = 8, farOff = 96): number {
  const board = engine as BoardEngine;
  const canvas = window.document.querySelector('#stage canvas') as HTMLCanvasElement;
  const { width, height } = canvas;
  const shiftX = (board.camera.x - camera.x) * board.pixelRatio;
  const shiftY = (board.camera.y - camera.y) * board.pixelRatio;
  const whole = (value: number) => Math.abs(value - Math.round(value)) < 1e-6;
  if (board.camera.zoom !== camera.zoom || !whole(shiftX) || !whole(shiftY)) return 0;
  const shown = blurred(pixels(), width, height);
  const earlier = blurred(before, width, height);
  const direct = blurred(directFrame(board.camera, true), width, height);
  const background = blurred(directFrame(board.camera, false), width, height);
  const distance = (a: Float32Array, ai: number, b: Float32Array, bi: number) =>
    Math.max(Math.abs(a[ai] - b[bi]), Math.abs(a[ai + 1] - b[bi + 1]), Math.abs(a[ai + 2] - b[bi + 2]));
  const differs = (a: Float32Array, ai: number, b: Float32Array, bi: number) => distance(a, ai, b, bi) > tolerance;
  const sx = Math.round(shiftX);
  const sy = Math.round(shiftY);
  let lost = 0;
  for (let y = Math.max(0, sy); y < Math.min(height, height + sy); y += 1) {
    for (let x = Math.max(0, sx); x < Math.min(width, width + sx); x += 1) {
      const at = (y * width + x) * 4;
      const was = ((y - sy) * width + (x - sx)) * 4;
      const heldRight = !differs(earlier, was, direct, at) && differs(direct, at, background, at);
      if (!heldRight) continue;
      const off = distance(shown, at, direct, at);
      if (off > tolerance && (off >= distance(shown, at, background, at) || off > farOff)) lost += 1;
    }
  }
  return lost / (width * height);
}

/** Each channel of each pixel averaged with its eight neighbours. */
function blurred(data: Uint8ClampedArray, width: number, height: number): Float32Array {
  const out = new Float32Array(data.length);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      for (let channel = 0; channel < 3; channel += 1) {
        let sum = 0;
        let count = 0;
        for (let dy = -1; dy <= 1; dy += 1) {
          for (let dx = -1; dx <= 1; dx += 1) {
            const nx = x + dx;
            const ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            sum += data[(ny * width + nx) * 4 + channel];
            count += 1;
          }
        }
        out[(y * width + x) * 4 + channel] = sum / count;
      }
    }
  }
  return out;
}

/**
 * The canvas after settling against the same view drawn again at once. Curves cut at different
 * places (at a tile's edge rather than the picture's) are rasterised a little differently, so
 * their edge pixels may differ; averaged over 3 × 3 pixels such differences fade, while anything
 * missing or misplaced stays. Answers the share of pixels whose averages differ by more than
 * `tolerance` in a channel.
 */
function compareWithFullRedraw(tolerance: number) {
  const board = engine as BoardEngine;
  const canvas = window.document.querySelector('#stage canvas') as HTMLCanvasElement;
  const settled = pixels();
  board.invalidate();
  board.render();
  return differingShare(settled, pixels(), canvas.width, canvas.height, tolerance);
}

/** The share of pixels whose 3 × 3 averages differ by more than `tolerance` in a channel. */
function differingShare(shownPixels: Uint8ClampedArray, directPixels: Uint8ClampedArray, width: number, height: number, tolerance: number) {
  const settled = blurred(shownPixels, width, height);
  const direct = blurred(directPixels, width, height);
  let differing = 0;
  for (let i = 0; i < direct.length; i += 4) {
    for (let channel = i; channel < i + 3; channel += 1) {
      if (Math.abs(direct[channel] - settled[channel]) > tolerance) {
        differing += 1;
        break;
      }
    }
  }
  return differing / (direct.length / 4);
}

/** The largest share of the screen's world that one drawing of the world covered in the last motion. */
const largestDrawingShare = () => largestDrawing;

/** The largest share of the screen that a pan of the last motion lost of what the frame before showed right. */
const largestHeldContentLost = () => largestLoss;

Object.assign(window, { boardDrawingHarness: { open, zoomAndSettle, drag, compareWithFullRedraw, largestDrawingShare, largestHeldContentLost } });
