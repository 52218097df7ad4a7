// Measures the vault cryptography in headless Debian Chromium through the app's own modules:
//  - Argon2id with the account defaults (64 MiB, 3 passes, 4 lanes) against Debian's native
//    `argon2` tool with the same settings (its four lanes threaded), alternating run by run after
//    checking all derive the same key: with the lanes in parallel workers on a cross-origin
//    isolated page (target: ratio at most 1.3), and one lane after another on the same page
//    without isolation, the fallback (target: ratio at most 2.0);
//  - sealing and opening a 10 MiB map document (target: at least 200 MB/s), with raw AES-GCM
//    over the same number of bytes as yardstick;
//  - one save's key envelope (target: under 5 ms).
// A second yardstick, the first touch of fresh memory in the page, shows how much of each
// figure is the machine handing out new pages rather than computing.
import { spawnSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, crossOriginIsolation, launchChromium, serveFolder } from '../common/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

const ARGON2_RUNS = Number(process.env.QLS_BENCH_RUNS ?? 5);
const ARGON2_MIB = 64;
const DOCUMENT_MIB = 10;
const DOCUMENT_BYTES = DOCUMENT_MIB * 1024 * 1024;
const DOCUMENT_RUNS = 5;
const ENVELOPE_RUNS = 200;
const PASSWORD = 'correct horse battery staple';
const SALT = 'bench-salt-16byt';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (n, digits = 1) => n.toFixed(digits);

function nativeArgon2(pinToOneCore) {
  const args = [SALT, '-id', '-t', '3', '-k', '65536', '-p', '4', '-l', '32', '-r'];
  const [command, commandArgs] = pinToOneCore ? ['taskset', ['-c', '0', 'argon2', ...args]] : ['argon2', args];
  const started = process.hrtime.bigint();
  const result = spawnSync(command, commandArgs, { input: PASSWORD });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  if (result.status !== 0) throw new Error(`${command} failed: ${result.stderr}`);
  return { ms, hex: result.stdout.toString().trim() };
}

const outDir = await buildBenchPage(here, 'qls-crypto-bench-');
const server = await serveFolder(outDir);
const isolatedServer = await serveFolder(outDir, crossOriginIsolation);

async function openBenchPage(browser, origin) {
  const page = await browser.newPage();
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.cryptoBenchReady === true);
  return page;
}

const browser = await launchChromium();
try {
  const page = await openBenchPage(browser, server.origin);
  const isolatedPage = await openBenchPage(browser, isolatedServer.origin);
  const ways = [
    { name: 'lanes in parallel workers', page: isolatedPage, parallel: true, target: 1.3, ms: [] },
    { name: 'one lane at a time (hash-wasm)', page, parallel: false, target: 2.0, ms: [] },
  ];

  // Argon2id: one warm-up each (WebAssembly compile, workers, page cache), then alternate.
  const nativeKey = nativeArgon2(false).hex;
  for (const way of ways) {
    way.first = await way.page.evaluate(([p, s]) => window.cryptoBench.argon2Once(p, s), [PASSWORD, SALT]);
    if (way.first.hex !== nativeKey) throw new Error(`${way.name} derived ${way.first.hex}, the native tool ${nativeKey}`);
    if (way.first.parallel !== way.parallel) throw new Error(`${way.name}: the page ${way.first.parallel ? 'did' : 'did not'} run its lanes in parallel`);
  }
  const nativeMs = [];
  const nativeOneCoreMs = [];
  const touchMs = [];
  const canPin = spawnSync('taskset', ['-c', '0', 'true']).status === 0;
  for (let i = 0; i < ARGON2_RUNS; i++) {
    for (const way of ways) way.ms.push((await way.page.evaluate(([p, s]) => window.cryptoBench.argon2Once(p, s), [PASSWORD, SALT])).ms);
    nativeMs.push(nativeArgon2(false).ms);
    if (canPin) nativeOneCoreMs.push(nativeArgon2(true).ms);
    touchMs.push((await page.evaluate((mib) => window.cryptoBench.freshMemoryTouch(mib), ARGON2_MIB)).wasm);
  }
  const spread = (values) => `${fixed(Math.min(...values), 0)}–${fixed(Math.max(...values), 0)}`;
  console.log(`argon2id 64 MiB, 3 passes, 4 lanes (median of ${ARGON2_RUNS}; load average ${os.loadavg()[0].toFixed(1)}):`);
  console.log(`  native argon2 -p 4 (yardstick)  ${fixed(median(nativeMs), 0)} ms (spread ${spread(nativeMs)})`);
  for (const way of ways) {
    const ratio = median(way.ms) / median(nativeMs);
    console.log(`  chromium, ${way.name.padEnd(31)} ${fixed(median(way.ms), 0)} ms (spread ${spread(way.ms)}, first with compile ${fixed(way.first.ms, 0)} ms)`);
    console.log(`    ratio to native               ${fixed(ratio, 2)}  (target <= ${way.target}: ${ratio <= way.target ? 'met' : 'NOT met'})`);
  }
  if (canPin) {
    const oneLane = ways[1];
    const oneCore = median(oneLane.ms) / median(nativeOneCoreMs);
    console.log(`  native pinned to one core       ${fixed(median(nativeOneCoreMs), 0)} ms (one-lane chromium ratio to it ${fixed(oneCore, 2)})`);
  }
  const touch = median(touchMs);
  console.log(`  yardstick: first touch of a fresh ${ARGON2_MIB} MiB WebAssembly memory ${fixed(touch, 0)} ms = ${fixed((100 * touch) / median(ways[0].ms), 0)}% of the parallel derivation`);

  const doc = await page.evaluate(([b, r]) => window.cryptoBench.documentRuns(b, r), [DOCUMENT_BYTES, DOCUMENT_RUNS]);
  const mbps = (ms) => doc.bytes / 1e6 / (ms / 1000);
  const bufferTouchMs = [];
  for (let i = 0; i < DOCUMENT_RUNS; i++) {
    bufferTouchMs.push((await page.evaluate((mib) => window.cryptoBench.freshMemoryTouch(mib), DOCUMENT_MIB)).buffer);
  }
  const freshBuffer = median(bufferTouchMs);
  const steps = (names) => names.map((name) => `${name} ${fixed(doc[name])}`).join(', ');
  console.log(`map document of ${fixed(doc.bytes / 1048576, 1)} MiB (median of ${DOCUMENT_RUNS}):`);
  console.log(`  seal (JSON + UTF-8 + AES-GCM)  ${fixed(doc.seal)} ms = ${fixed(mbps(doc.seal), 0)} MB/s  (target >= 200: ${mbps(doc.seal) >= 200 ? 'met' : 'NOT met'})`);
  console.log(`  open (AES-GCM + UTF-8 + JSON)  ${fixed(doc.open)} ms = ${fixed(mbps(doc.open), 0)} MB/s  (target >= 200: ${mbps(doc.open) >= 200 ? 'met' : 'NOT met'})`);
  console.log(`  yardstick raw AES-GCM          seal ${fixed(mbps(doc.rawSeal), 0)} MB/s, open ${fixed(mbps(doc.rawOpen), 0)} MB/s; ratio seal ${fixed(doc.seal / doc.rawSeal, 2)}, open ${fixed(doc.open / doc.rawOpen, 2)}`);
  console.log(`  yardstick: first touch of a fresh ${DOCUMENT_MIB} MiB buffer ${fixed(freshBuffer)} ms = ${fixed(DOCUMENT_BYTES / 1e6 / (freshBuffer / 1000), 0)} MB/s`);
  console.log(`  seal steps (ms): ${steps(['stringify', 'encode', 'encrypt'])}`);
  console.log(`  open steps (ms): ${steps(['decrypt', 'decode', 'parse'])}`);
  console.log(`  Base64 of the box: ${doc.engineBase64 ? 'engine' : 'script (no engine codec)'} ${fixed(doc.base64)} ms, script ${fixed(doc.base64Script)} ms`);

  const envelope = await page.evaluate((r) => window.cryptoBench.envelopeRuns(r), ENVELOPE_RUNS);
  console.log(`save envelope (${ENVELOPE_RUNS} runs):`);
  console.log(`  create: median ${fixed(envelope.createMedian, 2)} ms, p95 ${fixed(envelope.createP95, 2)} ms  (target < 5: ${envelope.createMedian < 5 ? 'met' : 'NOT met'})`);
  console.log(`  open:   median ${fixed(envelope.openMedian, 2)} ms`);
} finally {
  await browser.close();
  server.close();
  isolatedServer.close();
  rmSync(outDir, { recursive: true, force: true });
}
