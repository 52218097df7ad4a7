// Vault cards bench in headless Debian Chromium against the real vault service on loopback:
//  - the preview of a 10,000-node map rendered, rasterised and sealed (target under 300 ms), with
//    the save's own sealing of the same map as yardstick;
//  - the vault list of 1,000 vaults whose every card has a sealed preview picture: first cards
//    (target under 500 ms) against the bare listing request, and the time between animation frames
//    while the mouse wheel scrolls the cards and the table rows (target under 16 ms, a frame at
//    60 Hz) against the same wheel over plain boxes.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, importFromApp, launchChromium, repo, startService } from '../common/browser.mjs';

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
const WHEEL_STEP = 120;

const framesLine = (frames) =>
  `frame interval p95 ${frames.p95.toFixed(1)} ms (target < 16), worst ${frames.worst.toFixed(1)} ms, ${frames.long} of ${frames.frames} frames over 20 ms`;

/** Real wheel input: the frame intervals while the wheel turns down, then up again, after `mount`. */
async function wheelFrames(page, mount) {
  await mount();
  await page.mouse.move(640, 450);
  const turn = async (delta) => {
    await page.evaluate(() => window.vaultCardsBench.startFrames());
    for (let step = 0; step < WHEEL_STEPS; step++) {
      await page.mouse.wheel(0, delta);
      await page.waitForTimeout(8);
    }
    return page.evaluate(() => window.vaultCardsBench.stopFrames());
  };
  const down = await turn(WHEEL_STEP);
  const up = await turn(-WHEEL_STEP);
  return { down, up };
}

async function previewPart(page) {
  const preview = await page.evaluate((runs) => window.vaultCardsBench.previewBench(runs), RUNS);
  console.log(`preview of a 10,000-node map (median of ${RUNS}):`);
  console.log(`  render + rasterise + seal ${preview.previewMs.toFixed(1)} ms (target < 300), sealing the map ${preview.sealMs.toFixed(1)} ms, ratio ${(preview.previewMs / preview.sealMs).toFixed(2)}`);
  const steps = await page.evaluate((runs) => window.vaultCardsBench.previewSteps(runs), RUNS);
  console.log(`  of which: layout into a scene ${steps.sceneMs.toFixed(1)} ms, painting ${steps.paintMs.toFixed(1)} ms, WebP encoding ${steps.encodeMs.toFixed(1)} ms`);
}

async function listPart(page) {
  await page.evaluate(() => window.vaultCardsBench.signIn().then(() => null));
  await page.evaluate((count) => window.vaultCardsBench.seedVaults(count), VAULTS);
  console.log(`vault list of ${VAULTS} vaults with preview pictures, wheel scrolling ${WHEEL_STEPS} steps of ${WHEEL_STEP} px down, then back up:`);
  const plain = await wheelFrames(page, () => page.evaluate((count) => window.vaultCardsBench.mountPlainBoxes(count), VAULTS));
  await page.evaluate(() => document.getElementById('plain-boxes').remove());
  console.log(`  plain boxes (yardstick): ${framesLine(plain.down)}; back up ${framesLine(plain.up)}`);
  for (const view of ['grid', 'table']) {
    let mounted;
    const frames = await wheelFrames(page, async () => {
      mounted = await page.evaluate((view) => window.vaultCardsBench.mountList(view), view);
    });
    await page.evaluate(() => window.vaultCardsBench.unmountList());
    console.log(`  ${view}: first cards ${mounted.firstCardsMs.toFixed(1)} ms (target < 500), bare listing ${mounted.listMs.toFixed(1)} ms, ratio ${(mounted.firstCardsMs / mounted.listMs).toFixed(2)}; ${mounted.drawn} of ${VAULTS} drawn`);
    console.log(`    down, pictures arriving: ${framesLine(frames.down)}, p95 ratio ${(frames.down.p95 / plain.down.p95).toFixed(2)}`);
    console.log(`    back up over seen cards: ${framesLine(frames.up)}, p95 ratio ${(frames.up.p95 / plain.up.p95).toFixed(2)}`);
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
  if (PARTS.includes('list')) await listPart(page);
} finally {
  await browser.close();
  service.stop();
  rmSync(outDir, { recursive: true, force: true });
  rmSync(dataDir, { recursive: true, force: true });
}
