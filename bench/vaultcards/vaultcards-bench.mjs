// Vault cards bench in headless Debian Chromium against the real vault service on loopback:
//  - the preview of a 10,000-node map rendered, rasterised and sealed (target under 300 ms), with
//    the save's own sealing of the same map as yardstick;
//  - the vault list of 1,000 vaults whose every card has a sealed preview picture: first cards
//    (target under 500 ms) against the bare listing request, and the work of each frame while the
//    list scrolls once every card has its picture (target under 16 ms) against the same scroll over plain boxes.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, importFromApp, launchChromium, repo, startService } from '../common/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const react = (await importFromApp('@vitejs/plugin-react')).default;

const RUNS = Number(process.env.QLS_BENCH_RUNS ?? 7);
const VAULTS = 1000;

const outDir = await buildBenchPage(here, 'qls-vaultcards-bench-', {
  plugins: [react()],
  resolve: {
    alias: [{ find: /^(react|react-dom|react-router)(\/.*)?$/, replacement: path.join(repo, 'frontend_app/node_modules/$1$2') }],
    dedupe: ['react', 'react-dom', 'react-router', 'zustand'],
  },
});
const dataDir = mkdtempSync(path.join(os.tmpdir(), 'qls-vaultcards-data-'));
const service = await startService({ dataDir, webRoot: outDir });

const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(`${service.origin}/`);
  await page.waitForFunction(() => window.vaultCardsBenchReady === true);

  const preview = await page.evaluate((runs) => window.vaultCardsBench.previewBench(runs), RUNS);
  console.log(`preview of a 10,000-node map (median of ${RUNS}):`);
  console.log(`  render + rasterise + seal ${preview.previewMs.toFixed(1)} ms (target < 300), sealing the map ${preview.sealMs.toFixed(1)} ms, ratio ${(preview.previewMs / preview.sealMs).toFixed(2)}`);

  await page.evaluate((count) => window.vaultCardsBench.seedVaults(count), VAULTS);
  const list = await page.evaluate((count) => window.vaultCardsBench.listBench(count), VAULTS);
  console.log(`vault list of ${VAULTS} vaults with preview pictures:`);
  console.log(`  first cards ${list.firstCardsMs.toFixed(1)} ms (target < 500), bare listing ${list.listMs.toFixed(1)} ms, ratio ${(list.firstCardsMs / list.listMs).toFixed(2)}`);
  console.log(`  every card with its picture ${list.settledMs.toFixed(0)} ms (${list.picturesShown} pictures)`);
  console.log(`  scrolling while pictures arrive: p95 ${list.loading.p95.toFixed(1)} ms, worst ${list.loading.worst.toFixed(1)} ms over ${list.loading.frames} frames`);
  console.log(`  scrolling frame work: p95 ${list.scroll.p95.toFixed(1)} ms, worst ${list.scroll.worst.toFixed(1)} ms over ${list.scroll.frames} frames (target < 16)`);
  console.log(`  plain boxes: p95 ${list.plain.p95.toFixed(1)} ms, worst ${list.plain.worst.toFixed(1)} ms, p95 ratio ${(list.scroll.p95 / Math.max(0.1, list.plain.p95)).toFixed(2)}`);
} finally {
  await browser.close();
  service.stop();
  rmSync(outDir, { recursive: true, force: true });
  rmSync(dataDir, { recursive: true, force: true });
}
