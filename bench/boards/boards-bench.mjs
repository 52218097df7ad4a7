// Measures the evidence board canvas in headless Debian Chromium on a board of 1,000 cards and
// 1,000 strings, beside Excalidraw showing 1,000 rectangles and 1,000 arrows in the same run.
// Targets: open under 500 ms; pan and zoom frame time p95 under 16 ms; per frame at least as
// fast as Excalidraw. Two views: the whole board fitted on screen, and a close view at zoom 1.
// While the camera moves the drawn world is reused; once a zoom comes to rest the world is drawn
// again sharp a few tiles a frame: "settle max" is the longest frame from the last wheel step
// until the screen is sharp (target under 16 ms like any frame), "sharp ms" how long that took
// after the camera rested (shown, not a target). At the whole board's view a card is pressed,
// dragged a little and released: "drag max" is the worst frame of that (target under 16 ms, and no
// slower than Excalidraw moving a rectangle by scene updates), with the press's and the release's.
// `node boards-bench.mjs drag` measures the drag alone, `views` the two views alone.
// Two motions leave the world drawn around the screen: "away" pans 48 px a frame, 30 frames out
// and 30 back; "far" (close view) takes 24 wheel steps out from zoom 1 to the farthest zoom.
// Their "max" is the longest frame until all is sharp again (target under 16 ms).
import { rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, launchChromium, repo, serveFolder } from '../common/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const appModules = path.join(repo, 'frontend_app/node_modules');
const outDir = await buildBenchPage(here, 'qls-boards-bench-', {
  resolve: {
    alias: [
      { find: /^react$/, replacement: path.join(appModules, 'react') },
      { find: /^react\/(.*)$/, replacement: path.join(appModules, 'react/$1') },
      { find: /^react-dom$/, replacement: path.join(appModules, 'react-dom') },
      { find: /^react-dom\/(.*)$/, replacement: path.join(appModules, 'react-dom/$1') },
    ],
  },
  define: { 'process.env.IS_PREACT': JSON.stringify('false'), 'process.env.NODE_ENV': JSON.stringify('production') },
});
const server = await serveFolder(outDir);
const browser = await launchChromium({
  // Frames are drawn as soon as they are asked for, so frame intervals hold no wait for the screen.
  args: ['--disable-frame-rate-limit', '--disable-gpu-vsync'],
  playwrightFrom: path.join(here, 'package.json'),
});

const ROUNDS = 3;

async function measure(which, view) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    await page.goto(`${server.origin}/`);
    await page.waitForFunction(() => 'runBench' in window);
    return await page.evaluate(([w, v]) => window.runBench(w, v), [which, view]);
  } finally {
    await page.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (n) => n.toFixed(1).padStart(8);
const failures = [];
const check = (label, ok) => {
  if (!ok) failures.push(label);
  return ok ? '' : '  OVER TARGET';
};

async function measureDrag(which) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    await page.goto(`${server.origin}/`);
    await page.waitForFunction(() => 'runDragBench' in window);
    return await page.evaluate((w) => window.runDragBench(w), which);
  } finally {
    await page.close();
  }
}

async function dragLine() {
  const rounds = { ours: [], excalidraw: [] };
  for (let round = 0; round < ROUNDS; round += 1) {
    rounds.ours.push(await measureDrag('ours'));
    rounds.excalidraw.push(await measureDrag('excalidraw'));
  }
  console.log('drag at the whole board, medians of 3 rounds: worst frame from the press to two frames after the release');
  console.log('editor      drag max  press ms release ms');
  const worst = {};
  for (const [name, runs] of Object.entries(rounds)) {
    worst[name] = median(runs.map((r) => r.worstMs));
    console.log(`${name.padEnd(11)} ${fixed(worst[name])}  ${fixed(median(runs.map((r) => r.pressMs)))}  ${fixed(median(runs.map((r) => r.releaseMs)))}`);
  }
  const notes = [check('drag: every frame < 16 ms', worst.ours < 16), check('drag: worst frame at least as fast as Excalidraw', worst.ours <= worst.excalidraw)].join('');
  console.log(`drag speed-up vs Excalidraw: worst frame ${(worst.excalidraw / worst.ours).toFixed(1)}x${notes}`);
}

const dragOnly = process.argv.includes('drag');
const viewsOnly = process.argv.includes('views');

try {
  await measure('ours', 'fit');
  await measure('excalidraw', 'fit');
  if (!dragOnly) await viewLines();
  if (!viewsOnly) await dragLine();
  console.log(failures.length === 0 ? 'all targets met' : `missed: ${failures.join('; ')}`);
  process.exitCode = failures.length === 0 ? 0 : 1;
} finally {
  await browser.close();
  server.close();
  rmSync(outDir, { recursive: true, force: true });
}

async function viewLines() {
  console.log('1,000 items and 1,000 strings/arrows; medians of 3 rounds; frame times are intervals between animation frames, one step each.');
  console.log('view   editor       open ms   pan p50   pan p95  zoom p50  zoom p95 settle max  sharp ms');
  for (const view of ['fit', 'close']) {
    const rounds = { ours: [], excalidraw: [] };
    for (let round = 0; round < ROUNDS; round += 1) {
      rounds.ours.push(await measure('ours', view));
      rounds.excalidraw.push(await measure('excalidraw', view));
    }
    const figures = {};
    for (const [name, runs] of Object.entries(rounds)) {
      figures[name] = {
        open: median(runs.map((r) => r.openMs)),
        panP50: median(runs.map((r) => r.pan.p50)),
        panP95: median(runs.map((r) => r.pan.p95)),
        zoomP50: median(runs.map((r) => r.zoom.p50)),
        zoomP95: median(runs.map((r) => r.zoom.p95)),
        settleMax: runs[0].settleWorstMs === undefined ? undefined : median(runs.map((r) => r.settleWorstMs)),
        sharp: runs[0].sharpMs === undefined ? undefined : median(runs.map((r) => r.sharpMs)),
        awayP95: median(runs.map((r) => r.away.p95)),
        awayMax: median(runs.map((r) => r.away.max)),
        farP95: runs[0].farZoom === undefined ? undefined : median(runs.map((r) => r.farZoom.p95)),
        farMax: runs[0].farZoom === undefined ? undefined : median(runs.map((r) => r.farZoom.max)),
      };
      const f = figures[name];
      const settle = f.settleMax === undefined ? '' : `   ${fixed(f.settleMax)}  ${fixed(f.sharp)}`;
      console.log(`${view.padEnd(6)} ${name.padEnd(11)} ${fixed(f.open)}  ${fixed(f.panP50)}  ${fixed(f.panP95)}  ${fixed(f.zoomP50)}  ${fixed(f.zoomP95)}${settle}`);
    }
    for (const [name, f] of Object.entries(figures)) {
      const far = f.farMax === undefined ? '' : `  far p95 ${fixed(f.farP95)}  far max ${fixed(f.farMax)}`;
      console.log(`${view.padEnd(6)} ${name.padEnd(11)} away p95 ${fixed(f.awayP95)}  away max ${fixed(f.awayMax)}${far}`);
    }
    const ours = figures.ours;
    const theirs = figures.excalidraw;
    const notes = [
      check(`${view}: open < 500 ms`, ours.open < 500),
      check(`${view}: pan p95 < 16 ms`, ours.panP95 < 16),
      check(`${view}: zoom p95 < 16 ms`, ours.zoomP95 < 16),
      check(`${view}: every settling frame < 16 ms`, ours.settleMax < 16),
      check(`${view}: pan frame at least as fast as Excalidraw`, ours.panP95 <= theirs.panP95),
      check(`${view}: zoom frame at least as fast as Excalidraw`, ours.zoomP95 <= theirs.zoomP95),
      check(`${view}: every frame of a pan away < 16 ms`, ours.awayMax < 16),
      check(`${view}: pan-away frame at least as fast as Excalidraw`, ours.awayP95 <= theirs.awayP95),
      check(`${view}: pan-away frame p95 < 16 ms`, ours.awayP95 < 16),
      ...(ours.farMax === undefined ? [] : [check(`${view}: far zoom out frame p95 < 16 ms`, ours.farP95 < 16), check(`${view}: every frame of a far zoom out < 16 ms`, ours.farMax < 16)]),
    ].join('');
    const farRatio = ours.farMax === undefined ? '' : `, far max ${(theirs.farMax / ours.farMax).toFixed(1)}x`;
    console.log(
      `${view.padEnd(6)} speed-up vs Excalidraw: open ${(theirs.open / ours.open).toFixed(1)}x, pan p95 ${(theirs.panP95 / ours.panP95).toFixed(1)}x, zoom p95 ${(theirs.zoomP95 / ours.zoomP95).toFixed(1)}x, away p95 ${(theirs.awayP95 / ours.awayP95).toFixed(1)}x${farRatio}${notes}`,
    );
  }
}
