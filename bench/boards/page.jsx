// Runs inside Chromium. Each call opens one generated board of 1,000 cards and 1,000 strings,
// in our board canvas or in Excalidraw (1,000 rectangles and 1,000 arrows), on a fresh page,
// then times open (until the first frame is drawn), 120 frames each of panning and of zooming,
// driven one step per animation frame, and the frames while the zoom settles.
import { createElement as h } from 'react';
import { createRoot } from 'react-dom/client';
import { Excalidraw, convertToExcalidrawElements } from '@excalidraw/excalidraw';
import '@excalidraw/excalidraw/index.css';
import { BoardEngine } from '../../frontend_app/workspace/boards/BoardEngine';
import { BoardScene } from '../../frontend_app/workspace/boards/BoardScene';
import { wheelMultiplier } from '../../frontend_app/workspace/boards/BoardToolController';

const COUNT = 1000;
const COLUMNS = 40;
const COLOURS = ['default', 'red', 'yellow', 'blue', 'green', 'purple'];
const STRING_COLOURS = ['red', 'blue', 'green', 'yellow', 'purple', 'white'];
const FRAMES = 120;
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
async function frameTimes(step) {
  await nextFrame();
  let last = performance.now();
  const times = [];
  const started = last;
  for (let i = 0; i < FRAMES && last - started < PHASE_BUDGET_MS; i += 1) {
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
  return { p50: sorted[Math.floor(sorted.length * 0.5)], p95: sorted[Math.floor(sorted.length * 0.95)] };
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
  engine.destroy();
  canvas.remove();
  return { openMs, pan: summary(pan), zoom: summary(zoom), settleWorstMs: Math.max(...settle.times), sharpMs: settle.restToSharpMs };
}

async function runExcalidraw(view) {
  const stage = document.getElementById('stage');
  const { cells, pairs } = boardLayout();
  const start = performance.now();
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
  const zoom = view === 'close' ? 1 : 0.09;
  root.render(
    h('div', { style: { width: 1280, height: 800 } }, h(Excalidraw, { excalidrawAPI: (value) => (api = value), initialData: { elements, appState: { zoom: { value: zoom }, scrollX: view === 'close' ? -2000 : 400, scrollY: view === 'close' ? -1500 : 300 } } })),
  );
  while (!api || api.getSceneElements().length < elements.length || !stage.querySelector('canvas')) await nextFrame();
  await nextFrame();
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
  root.unmount();
  return { openMs, pan: summary(pan), zoom: summary(zoomTimes) };
}

window.runBench = (which, view) => (which === 'ours' ? runOurs(view) : runExcalidraw(view));
