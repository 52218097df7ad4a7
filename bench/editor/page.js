// Runs inside Chromium. Each call opens one generated map in one editor (ours
// or the mind-elixir yardstick) on a fresh page and times open, selection,
// one structural edit, and for ours also rename keystrokes, undo and memory.
// Open, selection, edit and keystroke are timed twice: until the editor's work
// is done (script, style and layout, forced at once), and until the next frame
// is drawn, which adds what the change leaves to the browser's painting.
import { createElement as h, useEffect, useMemo, useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import MindElixir from 'mind-elixir';
import { readDocumentIntoEditor } from '../../frontend_app/workspace/document';
import { editorLayoutFunction, editorPartsFunction, layoutTree, useMapLayout } from '../../frontend_app/workspace/editor/core/layout';
import {
  addChildTo,
  createEditorState,
  selectNode,
  setRenameDraft,
  startRename,
  undo,
} from '../../frontend_app/workspace/editor/core/operations';
import { MapCanvas, SceneStore } from '../../frontend_app/workspace/editor/render';
import { paintWholeMapPicture } from '../../frontend_app/workspace/editor/exporting/picture/wholeMapPicture';
import { rasterizeMapSvg } from '../../frontend_app/formats/picture/testing/svgPictureReference';
import { ignoredRenderActions } from '../../frontend_app/workspace/editor/render/testing/ignoredRenderActions';

const WORDS = ['Plan', 'Budget', 'Research', 'Launch', 'Review', 'Design', 'Hiring', 'Risks', 'Notes', 'Ideas'];

/** A map of `size` nodes: the root with eight branches, then up to six children per node, breadth first. */
function generateMap(size) {
  const root = { id: 'root', text: 'Central Topic', children: [] };
  const queue = [root];
  let made = 1;
  while (made < size) {
    const parent = queue.shift();
    const fanOut = parent === root ? 8 : 6;
    for (let i = 0; i < fanOut && made < size; i += 1) {
      const node = {
        id: `n${made}`,
        text: `${WORDS[made % WORDS.length]} ${made}${made % 17 === 0 ? `\nsecond line ${made}` : ''}`,
        children: [],
        color: made % 11 === 0 ? '#3b82f6' : null,
        icons: made % 13 === 0 ? ['Star', 'Flag'] : [],
        checked: made % 7 === 0 ? made % 14 === 0 : null,
        progress: made % 19 === 0 ? 50 : null,
        tags: made % 23 === 0 ? ['alpha', 'beta'] : [],
        notes: made % 29 === 0 ? 'A note' : '',
      };
      if (parent === root && i % 2 === 1) node.side = 'left';
      parent.children.push(node);
      queue.push(node);
      made += 1;
    }
  }
  return root;
}

function toMindElixir(node) {
  const converted = { id: node.id, topic: node.text, children: node.children.map(toMindElixir) };
  if (node.side === 'left') converted.direction = 0;
  if (node.side !== undefined && node.side !== 'left') converted.direction = 1;
  return converted;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const stage = () => document.getElementById('stage');
// Reading a layout property makes the browser finish style and layout now.
const settle = () => stage().offsetHeight;

/** Resolves with the time once the next frame is drawn: after its style, layout and paint. */
function nextFrameDrawn() {
  return new Promise((resolve) => {
    requestAnimationFrame(() => {
      // A message posted from the frame's callbacks runs once the frame's main-thread work is over.
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve(performance.now());
      channel.port2.postMessage(null);
    });
  });
}

// Longer than the eased outline of a selection, so that each measured frame starts from a still drawing.
const BETWEEN_FRAME_SAMPLES_MS = 150;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** The median time from starting `step` (which may answer a promise) until the next frame is drawn. */
async function medianUntilFrame(ids, step) {
  const times = [];
  for (const id of ids) {
    await pause(BETWEEN_FRAME_SAMPLES_MS);
    const t = performance.now();
    await step(id);
    times.push((await nextFrameDrawn()) - t);
  }
  return median(times);
}

const OPEN_PAN = { x: 160, y: 300 };

/**
 * Nodes on screen when the map opens (pan 160, 300 at zoom 1), spread over
 * what is visible: selections, renames and edits happen where the user looks.
 * Both editors use the same ids.
 */
function sampleIds(tree, count) {
  const onScreen = [...layoutTree(tree).values()].filter((box) => {
    const x = box.x + box.w / 2 + OPEN_PAN.x;
    const y = box.y + box.h / 2 + OPEN_PAN.y;
    return box.node.id !== 'root' && x > 0 && x < 1280 && y > 0 && y < 860;
  });
  const ids = [];
  for (let i = 0; i < count; i += 1) ids.push(onScreen[Math.floor((i * onScreen.length) / count)].node.id);
  return ids;
}

// The driver collects garbage through the browser's debugging protocol.
async function collectGarbage() {
  await window.benchCollectGarbage();
}

function Editor({ initial, scene, handle, wholeMap = false }) {
  const [state, setState] = useState(initial.state);
  handle.state = state;
  handle.setState = setState;
  const parts = useMemo(() => editorPartsFunction(initial.imageSizes), [initial.imageSizes]);
  // The operations lay out with the view's measurements, as the editor's do.
  handle.layoutOf = useMemo(() => editorLayoutFunction(parts), [parts]);
  const layout = useMapLayout(state.root, parts);
  // As in the editor: the drawing follows the editor state's selection.
  useEffect(() => scene.set({ selectedId: state.selectedId }), [scene, state.selectedId]);
  return h(MapCanvas, {
    root: state.root,
    layout,
    pan: initial.pan,
    zoom: initial.zoom,
    rootFolds: state.rootFolds,
    scene,
    actions: ignoredRenderActions,
    drawNearViewportOnly: !wholeMap,
  });
}

// Each selection round visits the 20 sample nodes once; one selection is below the clock's resolution.
const SELECT_ROUNDS = 5;
// Edits timed until their frame, for both editors.
const FRAME_EDITS = 10;

/** A selection through the editor state, as a click or an arrow key makes it, until it is on screen. */
function selectInOurs(handle, id) {
  flushSync(() => handle.setState((s) => selectNode(s, id)));
  settle();
}

function addChildInOurs(handle, parentId) {
  flushSync(() => handle.setState((s) => addChildTo(s, parentId, undefined, handle.layoutOf).state));
  settle();
}

function selectInMindElixir(mind, topic) {
  mind.selectNode(topic);
  settle();
}

/** Adds a child and answers the time until it is on screen. */
async function addChildInMindElixir(mind, parentId) {
  const topic = mind.findEle(parentId);
  const t = performance.now();
  await mind.addChild(topic);
  settle();
  const ms = performance.now() - t;
  // The new topic opens its text editor; close it so the next edit starts alike.
  document.activeElement?.blur?.();
  return ms;
}

/**
 * With `wholeMap` every node is drawn as SVG, for comparison; then
 * only open, selection and ten edits are measured, like mind-elixir.
 */
async function benchOurs(size, wholeMap) {
  const tree = generateMap(size);
  const samples = sampleIds(tree, 20);
  await collectGarbage();
  const heapBefore = performance.memory.usedJSHeapSize;

  const handle = {};
  const scene = new SceneStore();
  const startOpen = performance.now();
  const opened = readDocumentIntoEditor({ version: 'tree', root: tree });
  const initial = { ...opened, state: createEditorState(opened.root, opened.selectedNodeId) };
  const reactRoot = createRoot(stage());
  flushSync(() => reactRoot.render(h(Editor, { initial, scene, handle, wholeMap })));
  // The canvas measures itself while committing and draws what lies near the viewport at once.
  settle();
  const openMs = performance.now() - startOpen;
  const openFrameMs = (await nextFrameDrawn()) - startOpen;
  const groups = stage().querySelectorAll('[data-node]').length;
  // Both editors start each measured step with the garbage of the steps before collected.
  await collectGarbage();

  // A selection: the editor-state step and the drawing's update, timed over the whole batch
  // because one step is below the clock's resolution.
  const selectStart = performance.now();
  for (let round = 0; round < SELECT_ROUNDS; round += 1) for (const id of samples) selectInOurs(handle, id);
  const selectMs = (performance.now() - selectStart) / (SELECT_ROUNDS * samples.length);
  const selectFrameMs = await medianUntilFrame(samples, (id) => selectInOurs(handle, id));
  if (wholeMap) {
    await collectGarbage();
    const editMs = [];
    for (let i = 0; i < 10; i += 1) {
      const t = performance.now();
      addChildInOurs(handle, samples[i % samples.length]);
      editMs.push(performance.now() - t);
    }
    const editFrameMs = await medianUntilFrame(samples.slice(0, FRAME_EDITS), (id) => addChildInOurs(handle, id));
    reactRoot.unmount();
    return { groups, openMs, openFrameMs, selectMs, selectFrameMs, editMs: median(editMs), editFrameMs };
  }

  const renameId = samples[0];
  if (!stage().querySelector(`[data-node="${renameId}"]`)) throw new Error('the node to rename is not drawn');
  flushSync(() => {
    handle.setState((s) => startRename(s, renameId));
    scene.set({ rename: { id: renameId, draft: handle.state.root.text } });
  });
  const keystrokeMs = [];
  let draft = 'Renamed';
  for (let i = 0; i < 20; i += 1) {
    draft += String.fromCharCode(97 + (i % 26));
    const t = performance.now();
    flushSync(() => {
      handle.setState((s) => setRenameDraft(s, draft));
      scene.set({ rename: { id: renameId, draft } });
    });
    settle();
    keystrokeMs.push(performance.now() - t);
  }
  const keystrokeFrameMs = await medianUntilFrame(['x', 'y', 'z', 'w', 'v'], (letter) => {
    draft += letter;
    flushSync(() => {
      handle.setState((s) => setRenameDraft(s, draft));
      scene.set({ rename: { id: renameId, draft } });
    });
    settle();
  });
  flushSync(() => scene.set({ rename: null }));

  await collectGarbage();
  const heapOpen = performance.memory.usedJSHeapSize;
  const editMs = [];
  for (let i = 0; i < 50; i += 1) {
    const t = performance.now();
    addChildInOurs(handle, samples[i % samples.length]);
    editMs.push(performance.now() - t);
  }
  await collectGarbage();
  const heapHistory = performance.memory.usedJSHeapSize;
  const historyEntries = handle.state.history.entries.length;

  const t = performance.now();
  for (let i = 0; i < 49; i += 1) {
    flushSync(() => handle.setState((s) => undo(s)));
    settle();
  }
  const undoMs = performance.now() - t;
  const editFrameMs = await medianUntilFrame(samples.slice(0, FRAME_EDITS), (id) => addChildInOurs(handle, id));
  reactRoot.unmount();
  return {
    groups,
    openMs,
    openFrameMs,
    selectMs,
    selectFrameMs,
    keystrokeMs: median(keystrokeMs),
    keystrokeFrameMs,
    editMs: median(editMs),
    editFrameMs,
    undoMs,
    historyEntries,
    historyHeapMb: (heapHistory - heapOpen) / 1048576,
    openHeapMb: (heapOpen - heapBefore) / 1048576,
  };
}

async function benchMindElixir(size) {
  const tree = generateMap(size);
  const samples = sampleIds(tree, 20);
  const data = { nodeData: { ...toMindElixir(tree), root: true } };
  // Its style sheet is loaded only on its own pages, so it cannot slow ours.
  await import('mind-elixir/style.css');
  const startOpen = performance.now();
  const mind = new MindElixir({
    el: stage(),
    direction: MindElixir.SIDE,
    editable: true,
    contextMenu: false,
    toolBar: false,
    keypress: false,
    allowUndo: true,
  });
  const failure = await mind.init(data);
  if (failure instanceof Error) throw failure;
  settle();
  const openMs = performance.now() - startOpen;
  const openFrameMs = (await nextFrameDrawn()) - startOpen;
  const groups = stage().querySelectorAll('[data-nodeid]').length;
  await collectGarbage();

  const topics = samples.map((id) => mind.findEle(id));
  const selectStart = performance.now();
  for (let round = 0; round < SELECT_ROUNDS; round += 1) for (const topic of topics) selectInMindElixir(mind, topic);
  const selectMs = (performance.now() - selectStart) / (SELECT_ROUNDS * topics.length);
  const selectFrameMs = await medianUntilFrame(topics, (topic) => selectInMindElixir(mind, topic));

  await collectGarbage();
  const editMs = [];
  for (let i = 0; i < 10; i += 1) editMs.push(await addChildInMindElixir(mind, samples[i % samples.length]));
  const editFrameMs = await medianUntilFrame(samples.slice(0, FRAME_EDITS), (id) => addChildInMindElixir(mind, id));
  return { groups, openMs, openFrameMs, selectMs, selectFrameMs, editMs: median(editMs), editFrameMs };
}

const WARM_UP_SIZE = 300;
const WARM_UP_STEPS = 10;

/**
 * Opens a small map first, selects and adds nodes in it, and clears the
 * stage, so that no measured step also compiles its code. Both editors warm
 * up the same steps.
 */
async function warmUp(editor) {
  const tree = generateMap(WARM_UP_SIZE);
  const ids = sampleIds(tree, WARM_UP_STEPS);
  if (editor !== 'mind-elixir') {
    const opened = readDocumentIntoEditor({ version: 'tree', root: tree });
    const handle = {};
    const scene = new SceneStore();
    const reactRoot = createRoot(stage());
    const initial = { ...opened, state: createEditorState(opened.root) };
    flushSync(() => reactRoot.render(h(Editor, { initial, scene, handle, wholeMap: editor === 'ours-whole' })));
    settle();
    for (const id of ids) selectInOurs(handle, id);
    for (const id of ids) addChildInOurs(handle, id);
    reactRoot.unmount();
  } else {
    await import('mind-elixir/style.css');
    const mind = new MindElixir({ el: stage(), direction: MindElixir.SIDE, contextMenu: false, toolBar: false, keypress: false, allowUndo: true });
    await mind.init({ nodeData: { ...toMindElixir(tree), root: true } });
    settle();
    for (const id of ids) selectInMindElixir(mind, mind.findEle(id));
    for (const id of ids) await addChildInMindElixir(mind, id);
    mind.destroy();
  }
  stage().replaceChildren();
}

/**
 * A picture export of the whole map as the editor's Export menu makes it: the live canvas near the
 * viewport is on screen; the time runs from asking for the picture to the finished canvas with its
 * watermark, its pixels read back (so the browser has painted them), before any encoding to PNG or JPEG.
 * With `throughSvg` the picture is made the slower way that serves as the painting's reference: the
 * whole map drawn as SVG and rasterised by the browser.
 */
async function benchPicture(size, throughSvg) {
  const tree = generateMap(size);
  const opened = readDocumentIntoEditor({ version: 'tree', root: tree });
  const parts = editorPartsFunction(opened.imageSizes);
  const root = opened.root;
  const drawing = { root, layout: editorLayoutFunction(parts)(root), pan: OPEN_PAN, zoom: 1, rootFolds: { left: false, right: false }, scene: new SceneStore(), actions: ignoredRenderActions };
  const reactRoot = createRoot(stage());
  flushSync(() => reactRoot.render(h(MapCanvas, { ...drawing, drawNearViewportOnly: true })));
  settle();
  await nextFrameDrawn();
  await collectGarbage();
  const start = performance.now();
  const canvas = throughSvg ? await pictureThroughSvg(drawing) : await paintWholeMapPicture(drawing, 'Version 1', '2026-01-01T00:00:00.000Z');
  canvas.getContext('2d').getImageData(0, 0, 1, 1);
  const pictureMs = performance.now() - start;
  reactRoot.unmount();
  return { pictureMs, width: canvas.width, height: canvas.height };
}

/** The whole map drawn as SVG beside the stage, rasterised, and removed. */
async function pictureThroughSvg(drawing) {
  const host = document.createElement('div');
  host.style.cssText = 'position: absolute; inset: 0; visibility: hidden';
  document.body.appendChild(host);
  const reactRoot = createRoot(host);
  try {
    flushSync(() => reactRoot.render(h(MapCanvas, drawing)));
    return await rasterizeMapSvg(host.querySelector('svg'), 'Version 1', '2026-01-01T00:00:00.000Z');
  } finally {
    reactRoot.unmount();
    host.remove();
  }
}

window.runBench = async (editor, size) => {
  if (editor === 'ours-picture' || editor === 'svg-picture') {
    await benchPicture(WARM_UP_SIZE, editor === 'svg-picture');
    return benchPicture(size, editor === 'svg-picture');
  }
  await warmUp(editor);
  return editor === 'mind-elixir' ? benchMindElixir(size) : benchOurs(size, editor === 'ours-whole');
};
