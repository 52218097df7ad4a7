// Share export of a 10 MiB map in headless Debian Chromium against the real vault service on loopback:
// the export as the editor makes it (Argon2id with the share's settings, JSON, AES-GCM seal, register,
// upload, confirm) in seconds, each part on its own, and raw AES-GCM of the same bytes as yardstick.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, importFromApp, launchChromium, repo, startService } from '../common/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const react = (await importFromApp('@vitejs/plugin-react')).default;
const RUNS = Number(process.env.QLS_BENCH_RUNS ?? 3);
const MIB = Number(process.env.QLS_BENCH_SHARE_MIB ?? 10);
const seconds = (ms) => (ms / 1000).toFixed(2);

const outDir = await buildBenchPage(here, 'qls-share-bench-', {
  plugins: [react()],
  resolve: {
    alias: [{ find: /^(react|react-dom)(\/.*)?$/, replacement: path.join(repo, 'frontend_app/node_modules/$1$2') }],
    dedupe: ['react', 'react-dom', 'zustand'],
  },
});
const dataDir = mkdtempSync(path.join(os.tmpdir(), 'qls-share-data-'));
const service = await startService({ dataDir, webRoot: outDir });
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(`${service.origin}/`);
  await page.waitForFunction(() => window.shareBenchReady === true);
  await page.evaluate(() => window.shareBench.prepare());
  const run = await page.evaluate(({ mib, runs }) => window.shareBench.exportRuns(mib, runs), { mib: MIB, runs: RUNS });
  console.log(`share export of a ${(run.bytes / 1048576).toFixed(1)} MiB map (median of ${run.runs}):`);
  console.log(`  whole export              ${seconds(run.totalMs)} s`);
  console.log(`  parts, each on its own: Argon2id ${seconds(run.argonMs)} s, JSON + seal + checksum ${seconds(run.sealMs)} s,`);
  console.log(`    register ${seconds(run.registerMs)} s, upload ${seconds(run.uploadMs)} s, confirm ${seconds(run.confirmMs)} s (the service writes and syncs to disk)`);
  console.log(`  yardstick raw AES-GCM     ${seconds(run.rawMs)} s; ratio ${(run.totalMs / run.rawMs).toFixed(1)}, without Argon2id ${((run.totalMs - run.argonMs) / run.rawMs).toFixed(1)}`);
} finally {
  await browser.close();
  service.stop();
  rmSync(outDir, { recursive: true, force: true });
  rmSync(dataDir, { recursive: true, force: true });
}
