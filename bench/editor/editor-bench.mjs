// Measures the editor core in headless Debian Chromium on generated maps of
// 1,000, 10,000 and 50,000 nodes, beside mind-elixir opening the same maps in
// the same run. Each editor and size gets a fresh page.
// Targets at 10,000 nodes: open under 400 ms, selection and rename keystroke
// under 16 ms, one structural edit under 50 ms, 50 history entries under
// 40 MB; open, select and edit at least 3x faster than mind-elixir. At
// 50,000 nodes: open under 2.5 s. Times are checked both until the editor's
// work is done and until the next frame is drawn; the speed-ups compare the
// frames, which is when the user sees the change (mind-elixir leaves most of
// the cost of a selection to painting its whole drawing).
import { rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, launchChromium, repo, serveFolder } from '../common/browser.mjs';
import { createPageLossWatch } from '../common/pageLoss.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

const SIZES = [1000, 10000, 50000];
// The machine may be shared: ours and mind-elixir take turns, and each figure is the median of the rounds.
const ROUNDS = { 1000: 3, 10000: 3, 50000: 1 };
// The editor page draws near the viewport, as "ours" does. Drawing the whole map as SVG (the reference
// the picture exports are compared with) is measured too, up to 10,000 nodes, for comparison only.
// The picture export itself is timed at 10,000 nodes from asking for the picture to the finished
// canvas with its watermark (target under 1 s), beside mind-elixir opening the same map and beside the
// same picture made by rasterising an SVG drawing of the whole map, in the same run.
const PICTURE_SIZE = 10000;
const PICTURE_TARGET_MS = 1000;
const WHOLE_DRAWING_SIZES = new Set([1000, 10000]);
const appModules = path.join(repo, 'frontend_app/node_modules');
const outDir = await buildBenchPage(here, 'qls-editor-bench-', {
  resolve: {
    alias: [
      { find: /^react$/, replacement: path.join(appModules, 'react') },
      { find: /^react\/(.*)$/, replacement: path.join(appModules, 'react/$1') },
      { find: /^react-dom$/, replacement: path.join(appModules, 'react-dom') },
      { find: /^react-dom\/(.*)$/, replacement: path.join(appModules, 'react-dom/$1') },
    ],
  },
});
const server = await serveFolder(outDir);
const address = `${server.origin}/`;

const pageLoss = createPageLossWatch();
const browser = await launchChromium({
  // Frames are drawn as soon as they are asked for, so a time until the next frame holds no wait for the screen.
  args: ['--enable-precise-memory-info', '--disable-frame-rate-limit', '--disable-gpu-vsync'],
  playwrightFrom: path.join(here, 'package.json'),
  logger: pageLoss.logger,
});
pageLoss.watchStopSignals();

async function measure(editor, size) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 860 } });
  const crashed = pageLoss.watchPage(page);
  const devtools = await page.context().newCDPSession(page);
  await page.exposeFunction('benchCollectGarbage', () => devtools.send('HeapProfiler.collectGarbage'));
  try {
    await page.goto(address);
    await page.waitForFunction(() => 'runBench' in window);
    return await page.evaluate(([e, s]) => window.runBench(e, s), [editor, size]);
  } catch (error) {
    throw pageLoss.explain(`${editor} at ${size} nodes`, error, { crashed: crashed(), browserConnected: browser.isConnected() });
  } finally {
    if (browser.isConnected()) await page.close();
  }
}

const fixed = (n, digits = 1) => n.toFixed(digits);

function medianOfRounds(rounds) {
  const result = {};
  for (const key of Object.keys(rounds[0])) {
    const values = rounds.map((round) => round[key]).sort((a, b) => a - b);
    result[key] = values[Math.floor(values.length / 2)];
  }
  return result;
}
const checks = [];
function check(label, ok) {
  checks.push({ label, ok });
  return ok ? '' : '  OVER TARGET';
}

try {
  // One small warm-up run each, so that the first measured size is not also the one that compiles the code.
  await measure('ours', 1000);
  await measure('mind-elixir', 1000);
  console.log('Ours draws the nodes near the viewport, as the editor page does; mind-elixir draws every node. Selection goes through the editor');
  console.log('state to the drawing; edit is adding a child. Each time is given twice, as "work/frame": until the editor\'s work (script,');
  console.log('style and layout) is done, and until the next frame is drawn. Work: selection averaged over 100, edit median of 50');
  console.log('(mind-elixir 10). Frame: medians of 20 selections, 10 edits and 5 keystrokes, each from a still drawing.');
  console.log('Both editors first run every measured step on a small map, and collect garbage before each step.');
  console.log('Targets and speed-ups are checked on both figures of the editor page\'s drawing near the viewport, except the speed-ups,');
  console.log('which compare frames. "ours, whole" draws the whole map as SVG, for comparison.');
  console.log('nodes   editor        drawn     open ms (work/frame)   select ms      edit ms        keystroke ms   49 undos ms  history MB');
  const pair = (work, frame, digits) => `${fixed(work, digits)}/${fixed(frame, digits)}`.padStart(14);
  for (const size of SIZES) {
    const oursRounds = [];
    const wholeRounds = [];
    const theirRounds = [];
    for (let round = 0; round < ROUNDS[size]; round += 1) {
      oursRounds.push(await measure('ours', size));
      if (WHOLE_DRAWING_SIZES.has(size)) wholeRounds.push(await measure('ours-whole', size));
      theirRounds.push(await measure('mind-elixir', size));
    }
    const ours = medianOfRounds(oursRounds);
    const theirs = medianOfRounds(theirRounds);
    const label = String(size).padStart(6);
    const common = (r) =>
      `${String(r.groups).padStart(6)}  ${pair(r.openMs, r.openFrameMs, 1)}  ${pair(r.selectMs, r.selectFrameMs, 2)}  ${pair(r.editMs, r.editFrameMs, 2)}`;
    console.log(
      `${label}  ours          ${common(ours)}  ${pair(ours.keystrokeMs, ours.keystrokeFrameMs, 2)}  ${fixed(ours.undoMs).padStart(11)}` +
        `  ${fixed(ours.historyHeapMb, 2).padStart(10)}   (${ours.historyEntries} entries)`,
    );
    if (wholeRounds.length > 0) {
      console.log(`${label}  ours, whole   ${common(medianOfRounds(wholeRounds))}   (the whole map drawn as SVG, for comparison)`);
    }
    console.log(`${label}  mind-elixir   ${common(theirs)}`);
    const ratios = {
      open: theirs.openFrameMs / ours.openFrameMs,
      select: theirs.selectFrameMs / ours.selectFrameMs,
      edit: theirs.editFrameMs / ours.editFrameMs,
    };
    const workRatios = [theirs.openMs / ours.openMs, theirs.selectMs / ours.selectMs, theirs.editMs / ours.editMs];
    console.log(
      `${label}  speed-up vs mind-elixir until the frame: open ${fixed(ratios.open)}x, select ${fixed(ratios.select)}x, edit ${fixed(ratios.edit)}x` +
        `  (work only: ${workRatios.map((r) => `${fixed(r)}x`).join(', ')})`,
    );
    if (size === PICTURE_SIZE) {
      const pictures = [];
      const throughSvg = [];
      for (let round = 0; round < ROUNDS[size]; round += 1) {
        pictures.push(await measure('ours-picture', size));
        throughSvg.push(await measure('svg-picture', size));
      }
      const picture = medianOfRounds(pictures);
      const svgPicture = medianOfRounds(throughSvg);
      console.log(
        `${label}  whole-map picture: ${fixed(picture.pictureMs)} ms to a finished ${picture.width}x${picture.height} canvas` +
          ` (${fixed(picture.pictureMs / theirs.openFrameMs, 2)}x mind-elixir's open; through SVG ${fixed(svgPicture.pictureMs)} ms,` +
          ` ${fixed(svgPicture.pictureMs / picture.pictureMs)}x slower)${check('picture 10k < 1 s', picture.pictureMs < PICTURE_TARGET_MS)}`,
      );
    }
    if (size === 10000) {
      const notes = [
        check('open 10k < 400 ms', Math.max(ours.openMs, ours.openFrameMs) < 400),
        check('select 10k < 16 ms', Math.max(ours.selectMs, ours.selectFrameMs) < 16),
        check('keystroke 10k < 16 ms', Math.max(ours.keystrokeMs, ours.keystrokeFrameMs) < 16),
        check('edit 10k < 50 ms', Math.max(ours.editMs, ours.editFrameMs) < 50),
        check('50 history entries 10k < 40 MB', ours.historyHeapMb < 40),
        check('open 3x mind-elixir', ratios.open >= 3),
        check('select 3x mind-elixir', ratios.select >= 3),
        check('edit 3x mind-elixir', ratios.edit >= 3),
      ].join('');
      if (notes) console.log(`        10,000 nodes:${notes}`);
    }
    if (size === 50000) {
      const note = check('open 50k < 2.5 s', Math.max(ours.openMs, ours.openFrameMs) < 2500);
      if (note) console.log(`        50,000 nodes:${note}`);
    }
  }
  const failed = checks.filter((c) => !c.ok);
  console.log(failed.length === 0 ? 'all targets met' : `missed: ${failed.map((c) => c.label).join('; ')}`);
  process.exitCode = failed.length === 0 ? 0 : 1;
} finally {
  await browser.close();
  server.close();
  rmSync(outDir, { recursive: true, force: true });
}
