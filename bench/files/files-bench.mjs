// Node files and notes in headless Debian Chromium against the real vault service on loopback
// (arguments upload, picture or notes, or QLS_BENCH_PART, run only those parts):
//  - seal and upload of a 50 MiB file (target: at least 0.5 of the raw Web Crypto AES-GCM seal
//    of the same bytes, measured in the same run), with the progress reports it made, each step
//    timed alone, and the floor that sending 50 MiB from the page to a sink that only drains it sets;
//  - a 4000 x 3000 JPEG to a node picture: thumbnail, preview, both sealed and uploaded
//    (target under 600 ms), with decoding the JPEG alone as yardstick;
//  - the notes editor on a 1 MiB note: mount to an editable view (target under 150 ms), and keys
//    typed into the notes window timed from their input event to the end of the frame that shows
//    them (target under 16 ms), with a one-line text area typed the same way as yardstick, and a
//    bare CodeMirror editor on the same note (what the editor itself costs, none of our extensions);
//    also under 2x CPU throttling, which stands in for a slower or busier machine.
import { closeSync, fdatasyncSync, mkdtempSync, openSync, rmSync, unlinkSync, writeSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, importFromApp, launchChromium, repo, startService } from '../common/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const react = (await importFromApp('@vitejs/plugin-react')).default;
const RUNS = Number(process.env.QLS_BENCH_RUNS ?? 5);
// Names given on the command line (upload, picture, notes), or one in QLS_BENCH_PART as the other
// benches take it, run only those parts.
const PARTS = process.argv.length > 2 ? process.argv.slice(2) : process.env.QLS_BENCH_PART ? [process.env.QLS_BENCH_PART] : [];
const wanted = (part) => PARTS.length === 0 || PARTS.includes(part);
const fixed = (n, digits = 1) => n.toFixed(digits);
const verdict = (met) => (met ? 'met' : 'NOT met');
const sorted = (values) => [...values].sort((a, b) => a - b);
const quantile = (values, q) => sorted(values)[Math.min(values.length - 1, Math.floor(values.length * q))];
// Keys of a fast typist: a character every 40 ms, now and then a Backspace; half at the end of the
// note, where the window opens, half at its start (every later position moves).
const KEYS_PER_PLACE = 20;
const KEY_GAP_MS = 40;

async function typeKeys(page) {
  for (const place of ['End', 'Home']) {
    await page.keyboard.press(`Control+${place}`);
    for (let k = 0; k < KEYS_PER_PLACE; k++) {
      await page.keyboard.press(k % 8 === 7 ? 'Backspace' : 'a');
      await new Promise((resolve) => setTimeout(resolve, KEY_GAP_MS));
    }
  }
}

/**
 * Per-key times of real keys typed into the notes window, into a text area and into a bare
 * CodeMirror editor holding the same note, `runs` openings each, taken in turns.
 */
async function typedKeyTimes(page, runs) {
  const times = { editor: [], textarea: [], bare: [] };
  for (let i = 0; i < runs; i++) {
    for (const kind of Object.keys(times)) {
      await page.evaluate((which) => window.filesBench.startTyping(which), kind);
      await typeKeys(page);
      times[kind].push(...(await page.evaluate(() => window.filesBench.stopTyping())));
    }
  }
  return times;
}

// A loopback HTTP endpoint that only drains what is sent to it: the floor of any upload from the page.
async function startSink() {
  const server = http.createServer((req, res) => {
    const headers = { 'access-control-allow-origin': '*', 'access-control-allow-methods': 'PUT', 'access-control-allow-headers': 'content-type' };
    req.resume();
    req.on('end', () => {
      res.writeHead(req.method === 'OPTIONS' ? 204 : 200, headers);
      res.end();
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/sink`, close: () => server.close() };
}

// PUTs `body` from this process, outside the browser; resolves once the answer is in.
function putFromNode(url, body) {
  return new Promise((resolve, reject) => {
    const request = http.request(url, { method: 'PUT', headers: { 'content-type': 'application/octet-stream', 'content-length': body.length } }, (res) => {
      res.resume();
      res.on('end', () => (res.statusCode === 200 ? resolve() : reject(new Error(`PUT answered ${res.statusCode}`))));
    });
    request.on('error', reject);
    request.end(body);
  });
}

// The service's own share of an upload: the same bytes PUT from outside the browser, against
// writing them to a file of the same disk and syncing it.
async function serviceAlone(page, runs) {
  const body = randomBytes(50 * 1048576 + 28);
  const put = [];
  const disk = [];
  for (let i = 0; i < runs; i++) {
    const url = await page.evaluate((size) => window.filesBench.registerUpload(size), body.length);
    let started = performance.now();
    await putFromNode(url, body);
    put.push(performance.now() - started);
    const file = path.join(dataDir, 'yardstick.bin');
    started = performance.now();
    const fd = openSync(file, 'w');
    writeSync(fd, body);
    fdatasyncSync(fd);
    closeSync(fd);
    disk.push(performance.now() - started);
    unlinkSync(file);
  }
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  return { putMs: median(put), diskMs: median(disk) };
}

const outDir = await buildBenchPage(here, 'qls-files-bench-', {
  plugins: [react()],
  resolve: {
    alias: [{ find: /^(react|react-dom|@codemirror\/view)(\/.*)?$/, replacement: path.join(repo, 'frontend_app/node_modules/$1$2') }],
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
    const sink = await startSink();
    try {
      const steps = await page.evaluate(([count, url]) => window.filesBench.uploadSteps(50, count, url), [Math.max(1, Math.min(RUNS, 5)), sink.url]);
      console.log(`  each step alone: ${Object.entries(steps).map(([name, ms]) => `${name} ${fixed(ms, 0)} ms`).join(', ')}`);
      // No upload can beat sealing followed by handing the sealed bytes to a socket that only drains them.
      const floorMs = seal.rawMs + steps.sink;
      console.log(`  yardstick floor: raw AES-GCM + the same bytes sent to a loopback sink ${fixed(floorMs, 0)} ms = best reachable ratio ${fixed(seal.rawMs / floorMs, 2)}`);
      const alone = await serviceAlone(page, Math.max(1, Math.min(RUNS, 5)));
      console.log(`  the service alone: the same bytes PUT from outside the browser ${fixed(alone.putMs, 0)} ms; yardstick: written to a file and synced ${fixed(alone.diskMs, 0)} ms`);
    } finally {
      sink.close();
    }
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
    console.log(`  editor's own work per key (change and layout, no frame) ${fixed(notes.keyMs, 2)} ms, p95 ${fixed(notes.keyP95, 2)} ms; text area ${fixed(notes.textareaKeyMs, 2)} ms`);
    const cdp = await page.context().newCDPSession(page);
    for (const rate of [1, 2]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      const keys = await typedKeyTimes(page, RUNS);
      const p95 = quantile(keys.editor, 0.95);
      const label = rate === 1 ? 'typed key to its frame' : `same, CPU ${rate}x slower`;
      const target = rate === 1 ? `  (target < 16: ${verdict(p95 < 16)})` : '';
      console.log(`  ${label.padEnd(24)} median ${fixed(quantile(keys.editor, 0.5))} ms, p95 ${fixed(p95)} ms over ${keys.editor.length} keys${target}`);
      console.log(`  ${'yardstick one-line field'.padEnd(24)} median ${fixed(quantile(keys.textarea, 0.5))} ms, p95 ${fixed(quantile(keys.textarea, 0.95))} ms; p95 ratio ${fixed(p95 / quantile(keys.textarea, 0.95), 2)}`);
      console.log(`  ${'bare CodeMirror, 1 MiB'.padEnd(24)} median ${fixed(quantile(keys.bare, 0.5))} ms, p95 ${fixed(quantile(keys.bare, 0.95))} ms; p95 ratio ${fixed(p95 / quantile(keys.bare, 0.95), 2)}`);
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  }
} finally {
  await browser.close();
  service.stop();
  rmSync(outDir, { recursive: true, force: true });
  rmSync(dataDir, { recursive: true, force: true });
}
