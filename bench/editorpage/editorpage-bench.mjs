// Editor page bench in headless Debian Chromium against the real vault service on loopback:
//  - one save of a 10,000-node map (seal, record, blob, read-back; target under 400 ms), with a
//    bare upload of the same number of bytes as yardstick;
//  - the vault list's first render of 1,000 vaults (target under 500 ms), with the bare listing
//    request as yardstick.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, importFromApp, launchChromium, repo, startService } from '../common/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const react = (await importFromApp('@vitejs/plugin-react')).default;

const SAVE_RUNS = Number(process.env.QLS_BENCH_RUNS ?? 7);
const VAULTS = 1000;

const outDir = await buildBenchPage(here, 'qls-editorpage-bench-', {
  plugins: [react()],
  // The page's own bare imports come from the web app's packages, like the modules it imports.
  resolve: {
    alias: [{ find: /^(react|react-dom)(\/.*)?$/, replacement: path.join(repo, 'frontend_app/node_modules/$1$2') }],
    dedupe: ['react', 'react-dom', 'zustand'],
  },
});
const dataDir = mkdtempSync(path.join(os.tmpdir(), 'qls-editorpage-data-'));

// The service hosts the bench page, so the page and /api share one origin.
const service = await startService({ dataDir, webRoot: outDir });
const { origin } = service;

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.editorPageBenchReady === true);

  const save = await page.evaluate((runs) => window.editorPageBench.saveBench(runs), SAVE_RUNS);
  console.log(`save of a 10,000-node map (${(save.bytes / 1024).toFixed(0)} KiB sealed, median of ${SAVE_RUNS}):`);
  console.log(`  save ${save.saveMs.toFixed(1)} ms (target < 400), bare upload ${save.uploadMs.toFixed(1)} ms, ratio ${(save.saveMs / save.uploadMs).toFixed(2)}`);

  await page.evaluate((count) => window.editorPageBench.seedVaults(count), VAULTS);
  const list = await page.evaluate((count) => window.editorPageBench.listBench(count), VAULTS);
  console.log(`vault list of ${VAULTS} vaults:`);
  console.log(`  first render ${list.firstRowsMs.toFixed(1)} ms (target < 500), bare listing ${list.listMs.toFixed(1)} ms, ratio ${(list.firstRowsMs / list.listMs).toFixed(2)}`);
  console.log(`  every row drawn ${list.allRowsMs.toFixed(1)} ms`);
} finally {
  await browser.close();
  service.stop();
  rmSync(outDir, { recursive: true, force: true });
  rmSync(dataDir, { recursive: true, force: true });
}
