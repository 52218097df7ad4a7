// Vault cards bench in headless Debian Chromium against the real vault service on loopback:
//  - the preview of a 10,000-node map rendered, rasterised and sealed (target under 300 ms), with
//    the save's own sealing of the same map as yardstick;
//  - the vault list of 1,000 vaults whose every card has a sealed preview picture: first cards
//    (target under 500 ms) against the bare listing request, and the work of each frame while the
//    mouse wheel scrolls the cards and the table rows (target under 16 ms, a frame at 60 Hz)
//    against the same wheel over plain boxes.
// Frame work is read from a Chromium trace of the page's main thread (see common/frameTrace.mjs):
// all it ran from the end of one frame's rendering to the end of the next, its idle wait for the
// screen left out, so a frame doing 30 ms of work shows as 30 ms. The p95 is over every frame
// drawn while the wheel turns; "over 16.7 ms" frames did more work than a 60 Hz refresh allows.
// Missed refreshes are counted apart, in the page: times between animation frames over 20 ms.
// (Headless Chromium keeps its 60 Hz pace even with the frame-rate limit switched off, so the time
// between frames cannot stand for the work in them.) Under each view, the main thread's time per
// wheel step by kind (script, style, layout, paint...), to show where the frames go.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, importFromApp, launchChromium, repo, startService } from '../common/browser.mjs';
import { TRACE_KINDS, traceFrames } from '../common/frameTrace.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const react = (await importFromApp('@vitejs/plugin-react')).default;
const tailwindcss = (await importFromApp('tailwindcss')).default;
const autoprefixer = (await importFromApp('autoprefixer')).default;
const tailwindConfig = (await import(path.join(repo, 'frontend_app/tailwind.config.js'))).default;
const appFolder = path.join(repo, 'frontend_app');

const RUNS = Number(process.env.QLS_BENCH_RUNS ?? 7);
const VAULTS = 1000;
const WHEEL_STEPS = 150;
// QLS_BENCH_PART=preview or list runs one half only.
const PARTS = process.env.QLS_BENCH_PART ? [process.env.QLS_BENCH_PART] : ['preview', 'list'];
// QLS_BENCH_VIEWS=grid or table scrolls that view of the list only.
const VIEWS = process.env.QLS_BENCH_VIEWS ? process.env.QLS_BENCH_VIEWS.split(',') : ['grid', 'table'];
const WHEEL_STEP = 120;

const percentile = (values, share) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * share))];

function framesLine({ work, missed, drawn }) {
  const p95 = percentile(work, 0.95);
  const over = work.filter((ms) => ms > 1000 / 60).length;
  return `frame work p95 ${p95.toFixed(1)} ms (target < 16), worst ${Math.max(...work).toFixed(1)} ms, ${over} of ${work.length} over 16.7 ms; ${missed} of ${drawn} refreshes missed (over 20 ms)`;
}

const kindsLine = (kinds) => TRACE_KINDS.map((kind) => `${kind} ${(kinds[kind] / WHEEL_STEPS).toFixed(1)}`).join(', ');

/** Real wheel input: the frames' work while the wheel turns down, then up again, after `mount`. */
async function wheelFrames(browser, page, mount) {
  await mount();
  await page.mouse.move(640, 450);
  const turn = async (delta) => {
    const trace = await traceFrames(browser, page);
    await page.evaluate(() => window.vaultCardsBench.startFrames());
    for (let step = 0; step < WHEEL_STEPS; step++) {
      await page.mouse.wheel(0, delta);
      await page.waitForTimeout(8);
    }
    const refreshes = await page.evaluate(() => window.vaultCardsBench.stopFrames());
    const { frames, kinds } = await trace.stop();
    return { work: frames, kinds, missed: refreshes.missed, drawn: refreshes.frames };
  };
  const down = await turn(WHEEL_STEP);
  const up = await turn(-WHEEL_STEP);
  return { down, up };
}

function printFrames(label, frames, yardstick) {
  const ratio = yardstick ? `, p95 ratio ${(percentile(frames.work, 0.95) / percentile(yardstick.work, 0.95)).toFixed(2)}` : '';
  console.log(`    ${label}: ${framesLine(frames)}${ratio}`);
  console.log(`      main thread ms per wheel step: ${kindsLine(frames.kinds)}`);
}

async function previewPart(page) {
  const preview = await page.evaluate((runs) => window.vaultCardsBench.previewBench(runs), RUNS);
  console.log(`preview of a 10,000-node map (median of ${RUNS}):`);
  console.log(`  render + rasterise + seal ${preview.previewMs.toFixed(1)} ms (target < 300), sealing the map ${preview.sealMs.toFixed(1)} ms, ratio ${(preview.previewMs / preview.sealMs).toFixed(2)}`);
  const steps = await page.evaluate((runs) => window.vaultCardsBench.previewSteps(runs), RUNS);
  console.log(`  of which: layout into a scene ${steps.sceneMs.toFixed(1)} ms, painting ${steps.paintMs.toFixed(1)} ms, WebP encoding ${steps.encodeMs.toFixed(1)} ms`);
}

async function listPart(browser, page) {
  await page.evaluate(() => window.vaultCardsBench.signIn().then(() => null));
  await page.evaluate((count) => window.vaultCardsBench.seedVaults(count), VAULTS);
  console.log(`vault list of ${VAULTS} vaults with preview pictures, wheel scrolling ${WHEEL_STEPS} steps of ${WHEEL_STEP} px down, then back up:`);
  const plain = await wheelFrames(browser, page, () => page.evaluate((count) => window.vaultCardsBench.mountPlainBoxes(count), VAULTS));
  await page.evaluate(() => document.getElementById('plain-boxes').remove());
  console.log('  plain boxes (yardstick):');
  printFrames('down', plain.down);
  printFrames('back up', plain.up);
  for (const view of VIEWS) {
    let mounted;
    const frames = await wheelFrames(browser, page, async () => {
      mounted = await page.evaluate((view) => window.vaultCardsBench.mountList(view), view);
    });
    await page.evaluate(() => window.vaultCardsBench.unmountList());
    console.log(`  ${view}: first cards ${mounted.firstCardsMs.toFixed(1)} ms (target < 500), bare listing ${mounted.listMs.toFixed(1)} ms, ratio ${(mounted.firstCardsMs / mounted.listMs).toFixed(2)}; ${mounted.drawn} of ${VAULTS} drawn`);
    printFrames('down, pictures arriving', frames.down, plain.down);
    printFrames('back up over seen cards', frames.up, plain.up);
  }
}

const outDir = await buildBenchPage(here, 'qls-vaultcards-bench-', {
  plugins: [react()],
  // The app's own style sheet, so that cards are measured and scrolled as the app lays them out.
  css: {
    postcss: {
      plugins: [tailwindcss({ ...tailwindConfig, content: tailwindConfig.content.map((glob) => path.join(appFolder, glob)) }), autoprefixer()],
    },
  },
  resolve: {
    alias: [{ find: /^(react|react-dom)(\/.*)?$/, replacement: path.join(repo, 'frontend_app/node_modules/$1$2') }],
    dedupe: ['react', 'react-dom', 'zustand'],
  },
});
const dataDir = mkdtempSync(path.join(os.tmpdir(), 'qls-vaultcards-data-'));
const service = await startService({ dataDir, webRoot: outDir });

const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(`${service.origin}/`);
  await page.waitForFunction(() => window.vaultCardsBenchReady === true);

  if (PARTS.includes('preview')) await previewPart(page);
  if (PARTS.includes('list')) await listPart(browser, page);
} finally {
  await browser.close();
  service.stop();
  rmSync(outDir, { recursive: true, force: true });
  rmSync(dataDir, { recursive: true, force: true });
}
