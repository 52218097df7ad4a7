// Node files and notes in headless Debian Chromium against the real vault service on loopback
// (arguments upload, picture or notes run only those parts):
//  - seal and upload of a 50 MiB file (target: at least 0.5 of the raw Web Crypto AES-GCM seal
//    of the same bytes, measured in the same run), with the progress reports it made;
//  - a 4000 x 3000 JPEG to a node picture: thumbnail, preview, both sealed and uploaded
//    (target under 600 ms), with decoding the JPEG alone as yardstick;
//  - the notes editor on a 1 MiB note: mount to an editable view (target under 150 ms) and the
//    time per typed key (target under 16 ms), with a plain text area as yardstick.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, importFromApp, launchChromium, repo, startService } from '../common/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const react = (await importFromApp('@vitejs/plugin-react')).default;
const RUNS = Number(process.env.QLS_BENCH_RUNS ?? 5);
// Names given on the command line (upload, picture, notes) run only those parts.
const PARTS = process.argv.slice(2);
const wanted = (part) => PARTS.length === 0 || PARTS.includes(part);
const fixed = (n, digits = 1) => n.toFixed(digits);
const verdict = (met) => (met ? 'met' : 'NOT met');

const outDir = await buildBenchPage(here, 'qls-files-bench-', {
  plugins: [react()],
  resolve: {
    alias: [{ find: /^(react|react-dom)(\/.*)?$/, replacement: path.join(repo, 'frontend_app/node_modules/$1$2') }],
    dedupe: ['react', 'react-dom', 'zustand'],
  },
});
const dataDir = mkdtempSync(path.join(os.tmpdir(), 'qls-files-data-'));
const service = await startService({ dataDir, webRoot: outDir });

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(`${service.origin}/`);
  await page.waitForFunction(() => window.filesBenchReady === true);
  await page.evaluate(() => window.filesBench.prepare());

  if (wanted('upload')) {
    const seal = await page.evaluate((count) => window.filesBench.sealUpload(50, count), Math.max(1, Math.min(RUNS, 5)));
    const ratio = seal.uploadMBps / seal.rawMBps;
    console.log(`seal and upload of 50 MiB (median of ${seal.runs}):`);
    console.log(`  seal + upload + confirm  ${fixed(seal.uploadMs, 0)} ms = ${fixed(seal.uploadMBps, 0)} MB/s (${seal.progressReports} progress reports: ${seal.phases})`);
    console.log(`  yardstick raw AES-GCM    ${fixed(seal.rawMs, 0)} ms = ${fixed(seal.rawMBps, 0)} MB/s`);
    console.log(`  ratio                    ${fixed(ratio, 2)}  (target >= 0.5: ${verdict(ratio >= 0.5)})`);
    const pageShare = seal.uploadMs - seal.transferMs;
    console.log(`  of which the service's transfer (register, send and confirm the same bytes unsealed) ${fixed(seal.transferMs, 0)} ms;`);
    console.log(`  the page's own share ${fixed(pageShare, 0)} ms; sealing alone ${fixed(seal.sealMBps, 0)} MB/s = ${fixed(seal.sealMBps / seal.rawMBps, 2)} of raw AES-GCM`);
  }

  if (wanted('picture')) {
    const picture = await page.evaluate((count) => window.filesBench.pictureRuns(count), RUNS);
    console.log(`4000 x 3000 JPEG (${fixed(picture.bytes / 1024, 0)} KiB) to a node picture (median of ${RUNS}):`);
    console.log(`  thumbnail ${fixed(picture.thumbnailMs, 0)} ms + sealed upload with preview ${fixed(picture.uploadMs, 0)} ms = ${fixed(picture.totalMs, 0)} ms  (target < 600: ${verdict(picture.totalMs < 600)})`);
    console.log(`  yardstick: decoding the JPEG alone ${fixed(picture.decodeMs, 0)} ms; ratio ${fixed(picture.totalMs / picture.decodeMs, 2)}`);
  }

  if (wanted('notes')) {
    const notes = await page.evaluate((count) => window.filesBench.notesRuns(count), RUNS);
    console.log(`notes editor on a 1 MiB note (median of ${RUNS}):`);
    console.log(`  open to an editable view ${fixed(notes.openMs)} ms  (target < 150: ${verdict(notes.openMs < 150)}); text area ${fixed(notes.textareaOpenMs)} ms`);
    console.log(`  per typed key            ${fixed(notes.keyMs, 2)} ms, p95 ${fixed(notes.keyP95, 2)} ms  (target < 16: ${verdict(notes.keyP95 < 16)}); text area ${fixed(notes.textareaKeyMs, 2)} ms`);
  }
} finally {
  await browser.close();
  service.stop();
  rmSync(outDir, { recursive: true, force: true });
  rmSync(dataDir, { recursive: true, force: true });
}
