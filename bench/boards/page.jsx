// Runs inside Chromium. Each call opens one generated board of 1,000 cards and 1,000 strings,
// in our board canvas or in Excalidraw (1,000 rectangles and 1,000 arrows), on a fresh page,
// then times open (until the first frame is drawn), 120 frames each of panning and of zooming,
// driven one step per animation frame, and the frames while the zoom settles; two motions that
// leave what is drawn around the screen: a fast pan far across the board, and (close view) wheel
// steps out to the farthest zoom, their longest frame counted until all is sharp; and, at the
// whole board's view, the frames of a card pressed, dragged a little and released.
import { createElement as h } from 'react';
import { createRoot } from 'react-dom/client';
import { Excalidraw, convertToExcalidrawElements } from '@excalidraw/excalidraw';
import '@excalidraw/excalidraw/index.css';
import { BoardEngine } from '../../frontend_app/workspace/boards/BoardEngine';
import { BoardScene } from '../../frontend_app/workspace/boards/BoardScene';
import { BoardToolController, wheelMultiplier } from '../../frontend_app/workspace/boards/BoardToolController';

const COUNT = 1000;
const COLUMNS = 40;
const COLOURS = ['default', 'red', 'yellow', 'blue', 'green', 'purple'];
const STRING_COLOURS = ['red', 'blue', 'green', 'yellow', 'purple', 'white'];
const FRAMES = 120;
/** The card that is dragged: in the middle of the board, with strings to near and far cards. */
const DRAGGED = 500;
const DRAG_MOVES = 10;
const DRAG_STEP = 3;
/** Excalidraw's zoom that shows the whole board, as our fitted view does. */
const FIT_ZOOM_EXCALIDRAW = 0.09;
// A slow editor stops early, so that a run ends in reasonable time; its figures come from the frames it drew.
const PHASE_BUDGET_MS = 15000;

// A fixed pseudo-random sequence, so both editors get the same strings on every run.
function sequence(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(1664525, state) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

function boardLayout() {
  const cells = Array.from({ length: COUNT }, (_, i) => ({ x: (i % COLUMNS) * 320, y: Math.floor(i / COLUMNS) * 240 }));
  const random = sequence(7);
  const pairs = [];
  const seen = new Set();
  while (pairs.length < COUNT) {
    const a = Math.floor(random() * COUNT);
    // Mostly near neighbours, as on a real board, with some long strings across it.
    const b = random() < 0.8 ? Math.min(COUNT - 1, a + 1 + Math.floor(random() * COLUMNS * 2)) : Math.floor(random() * COUNT);
    const key = a < b ? `${a}-${b}` : `${b}-${a}`;
    if (a === b || seen.has(key)) continue;
    seen.add(key);
    pairs.push([a, b]);
  }
  return { cells, pairs };
}

function boardDocument() {
  const { cells, pairs } = boardLayout();
  return {
    version: 'board',
    cards: cells.map((cell, i) => ({
      type: 'card',
      id: `card-${i}`,
      x: cell.x,
      y: cell.y,
      title: `Suspect ${i}`,
      body: `Seen near the harbour on the night of the ${i % 28 + 1}th, carrying a parcel of letters and a lamp.`,
      color: COLOURS[i % COLOURS.length],
    })),
    connections: pairs.map(([a, b], i) => ({ id: `c-${i}`, sourceId: `card-${a}`, targetId: `card-${b}`, color: STRING_COLOURS[i % 6], label: i % 5 === 0 ? 'met' : '' })),
  };
}

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

/** Runs one step per animation frame and answers the frame intervals in ms. */
async function frameTimes(step, frames = FRAMES) {
  await nextFrame();
  let last = performance.now();
  const times = [];
  const started = last;
  for (let i = 0; i < frames && last - started < PHASE_BUDGET_MS; i += 1) {
    step(i);
    await nextFrame();
    const now = performance.now();
    times.push(now - last);
    last = now;
  }
  return times;
}

/**
 * Frame intervals from the last wheel step until the zoom has come to rest and the world on the
 * screen is sharp again, and the time from the rest until then (at most 600 frames). The world
 * around the screen is then drawn between frames, changing nothing on the screen.
 */
async function settleFrames(engine) {
  let last = performance.now();
  const times = [];
  let restedAt = null;
  for (let i = 0; i < 600 && (engine.animating || engine.redrawing || i < 2); i += 1) {
    await nextFrame();
    const now = performance.now();
    times.push(now - last);
    last = now;
    if (restedAt === null && !engine.animating) restedAt = now;
  }
  return { times, restToSharpMs: last - (restedAt ?? last) };
}

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return { p50: sorted[Math.floor(sorted.length * 0.5)], p95: sorted[Math.floor(sorted.length * 0.95)], max: sorted[sorted.length - 1] };
}

// Fast enough to leave the drawn margin around the screen every few frames; out and back.
const AWAY_FRAMES = 60;
const awayStep = (i) => (i < AWAY_FRAMES / 2 ? -48 : 48);
/** Line-delta wheel steps out, one a frame: from zoom 1 past the farthest zoom. */
const FAR_STEPS = 24;

/** Waits until the engine is idle, the world around the screen included. */
async function settleFully(engine) {
  for (let i = 0; i < 2000 && (engine.animating || engine.redrawing || engine.redrawingAround); i += 1) await nextFrame();
}

async function runOurs(view) {
  const stage = document.getElementById('stage');
  const document_ = boardDocument();
  const start = performance.now();
  const canvas = document.createElement('canvas');
  stage.appendChild(canvas);
  const engine = new BoardEngine(canvas, false);
  const scene = new BoardScene();
  scene.loadData(document_);
  engine.onDraw = (ctx, camera, visible) => scene.draw(ctx, camera.zoom, visible);
  engine.onDrawSketch = (ctx, camera, visible) => scene.drawSketch(ctx, camera.zoom, visible);
  engine.onDrawWithin = (area, zoom) => scene.drawerWithin(area, zoom);
  engine.contentBounds = () => scene.contentBounds();
  engine.fitToContent(scene.nodes, 80, true);
  if (view === 'close') engine.setView(-2000, -1500, 1);
  engine.render();
  await nextFrame();
  const openMs = performance.now() - start;
  const pan = await frameTimes((i) => {
    engine.panBy(i % 40 < 20 ? 9 : -9, i % 60 < 30 ? 5 : -5);
    engine.render();
  });
  // One wheel step a frame, as the board's wheel handler gives them; the engine's own frame loop
  // advances the zoom spring and draws.
  const zoom = await frameTimes((i) => {
    engine.zoomAt(640, 400, wheelMultiplier({ deltaY: i % 40 < 20 ? -30 : 30, deltaMode: 0, ctrlKey: false }));
  });
  // The zoom comes to rest and the world is drawn again sharp: every frame until the engine is idle.
  const settle = await settleFrames(engine);
  await settleFully(engine);
  const awayFrames = await frameTimes((i) => {
    if (i < AWAY_FRAMES) {
      engine.panBy(awayStep(i), 0);
      engine.render();
    }
  }, AWAY_FRAMES);
  const awaySettle = await settleFrames(engine);
  const away = { ...summary(awayFrames), max: Math.max(...awayFrames, ...awaySettle.times) };
  let farZoom;
  if (view === 'close') {
    engine.setView(-2000, -1500, 1);
    await settleFully(engine);
    const far = await frameTimes((i) => {
      if (i < FAR_STEPS) engine.zoomAt(640, 400, wheelMultiplier({ deltaY: 100, deltaMode: 1, ctrlKey: false }));
    }, FAR_STEPS);
    far.push(...(await settleFrames(engine)).times);
    farZoom = summary(far);
  }
  engine.destroy();
  canvas.remove();
  return { openMs, pan: summary(pan), zoom: summary(zoom), settleWorstMs: Math.max(...settle.times), sharpMs: settle.restToSharpMs, away, farZoom };
}

/** Excalidraw showing the same board as 1,000 rectangles and 1,000 arrows; answers its API once all is shown. */
async function openExcalidraw(view) {
  const stage = document.getElementById('stage');
  const { cells, pairs } = boardLayout();
  const skeleton = [
    ...cells.map((cell, i) => ({ type: 'rectangle', id: `r-${i}`, x: cell.x, y: cell.y, width: 240, height: 160, backgroundColor: '#f5f0e8', fillStyle: 'solid' })),
    ...pairs.map(([a, b], i) => {
      const from = cells[a];
      const to = cells[b];
      return { type: 'arrow', id: `a-${i}`, x: from.x + 120, y: from.y + 5, width: to.x - from.x, height: to.y - from.y, strokeColor: '#ef4444' };
    }),
  ];
  const elements = convertToExcalidrawElements(skeleton);
  let api = null;
  const root = createRoot(stage);
  const zoom = view === 'close' ? 1 : FIT_ZOOM_EXCALIDRAW;
  root.render(
    h('div', { style: { width: 1280, height: 800 } }, h(Excalidraw, { excalidrawAPI: (value) => (api = value), initialData: { elements, appState: { zoom: { value: zoom }, scrollX: view === 'close' ? -2000 : 400, scrollY: view === 'close' ? -1500 : 300 } } })),
  );
  while (!api || api.getSceneElements().length < elements.length || !stage.querySelector('canvas')) await nextFrame();
  await nextFrame();
  return { api, root, zoom, cells };
}

async function runExcalidraw(view) {
  const start = performance.now();
  const { api, root, zoom } = await openExcalidraw(view);
  const openMs = performance.now() - start;
  let { scrollX, scrollY } = api.getAppState();
  const pan = await frameTimes((i) => {
    scrollX += (i % 40 < 20 ? 9 : -9) / zoom;
    scrollY += (i % 60 < 30 ? 5 : -5) / zoom;
    api.updateScene({ appState: { scrollX, scrollY } });
  });
  let value = zoom;
  const zoomTimes = await frameTimes((i) => {
    value *= wheelMultiplier({ deltaY: i % 40 < 20 ? -30 : 30, deltaMode: 0, ctrlKey: false });
    api.updateScene({ appState: { zoom: { value } } });
  });
  ({ scrollX, scrollY } = api.getAppState());
  const awayFrames = await frameTimes((i) => {
    scrollX += awayStep(i) / value;
    api.updateScene({ appState: { scrollX } });
  }, AWAY_FRAMES);
  let farZoom;
  if (view === 'close') {
    api.updateScene({ appState: { zoom: { value: 1 } } });
    await nextFrame();
    value = 1;
    const far = await frameTimes(() => {
      value = Math.max(0.08, value * wheelMultiplier({ deltaY: 100, deltaMode: 1, ctrlKey: false }));
      api.updateScene({ appState: { zoom: { value } } });
    }, FAR_STEPS);
    farZoom = summary(far);
  }
  root.unmount();
  return { openMs, pan: summary(pan), zoom: summary(zoomTimes), away: summary(awayFrames), farZoom };
}

/**
 * Frame intervals of a gesture: `press` then `moves` steps, then `release`, one a frame, and two
 * frames after it; answers the worst frame, and the press's and the release's frames.
 */
async function gestureFrames(press, move, release) {
  await nextFrame();
  await nextFrame();
  let last = performance.now();
  const times = [];
  const steps = [press, ...Array.from({ length: DRAG_MOVES }, (_, i) => () => move(i + 1)), release, () => {}, () => {}];
  for (const step of steps) {
    step();
    await nextFrame();
    const now = performance.now();
    times.push(now - last);
    last = now;
  }
  return { worstMs: Math.max(...times), pressMs: times[0], releaseMs: times[DRAG_MOVES + 1] };
}

/** Our board at the whole board's view: a card pressed, dragged and released through the board's own mouse handling. */
async function dragOurs() {
  const stage = document.getElementById('stage');
  const canvas = document.createElement('canvas');
  stage.appendChild(canvas);
  const engine = new BoardEngine(canvas, false);
  const scene = new BoardScene();
  scene.loadData(boardDocument());
  engine.onDraw = (ctx, camera, visible) => scene.draw(ctx, camera.zoom, visible);
  engine.onDrawSketch = (ctx, camera, visible) => scene.drawSketch(ctx, camera.zoom, visible);
  engine.onDrawWithin = (area, zoom) => scene.drawerWithin(area, zoom);
  engine.onDrawFloating = (ctx, camera) => scene.drawFloating(ctx, camera.zoom);
  engine.contentBounds = () => scene.contentBounds();
  const controller = new BoardToolController(canvas, engine, scene);
  engine.fitToContent(scene.nodes, 80, true);
  engine.render();
  // The world around the screen is drawn between frames once the board rests.
  while (engine.redrawing) await nextFrame();
  for (let i = 0; i < 30; i += 1) await nextFrame();
  const card = scene.getNode(`card-${DRAGGED}`);
  const box = canvas.getBoundingClientRect();
  const at = engine.worldToScreen(card.x + 120, card.y + 80);
  const mouse = (type, dx) => new MouseEvent(type, { clientX: box.left + at.x + dx, clientY: box.top + at.y + dx, bubbles: true, button: 0 });
  const result = await gestureFrames(
    () => canvas.dispatchEvent(mouse('mousedown', 0)),
    (i) => window.dispatchEvent(mouse('mousemove', i * DRAG_STEP)),
    () => window.dispatchEvent(mouse('mouseup', DRAG_MOVES * DRAG_STEP)),
  );
  controller.destroy();
  engine.destroy();
  canvas.remove();
  return result;
}

/** Excalidraw at the same view: the same rectangle selected, moved and let go by scene updates. */
async function dragExcalidraw() {
  const { api, root, zoom, cells } = await openExcalidraw('fit');
  for (let i = 0; i < 30; i += 1) await nextFrame();
  const id = `r-${DRAGGED}`;
  const start = cells[DRAGGED];
  const moved = (offset) =>
    api.getSceneElements().map((element) =>
      element.id === id ? { ...element, x: start.x + offset, y: start.y + offset, version: element.version + 1, versionNonce: element.versionNonce + 1 } : element,
    );
  const result = await gestureFrames(
    () => api.updateScene({ appState: { selectedElementIds: { [id]: true } } }),
    (i) => api.updateScene({ elements: moved((i * DRAG_STEP) / zoom) }),
    () => api.updateScene({ appState: { selectedElementIds: {} } }),
  );
  root.unmount();
  return result;
}

window.runBench = (which, view) => (which === 'ours' ? runOurs(view) : runExcalidraw(view));
window.runDragBench = (which) => (which === 'ours' ? dragOurs() : dragExcalidraw());
