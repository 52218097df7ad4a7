// Measures the map formats in headless Debian Chromium through the app's own modules:
//  - export and import of a 10,000-node map in every format (target: under 1 s each),
//    beside a JSON copy of the same tree as yardstick;
//  - refusing each hostile file (archives built to exhaust the page, files past the node limit,
//    bytes not valid in their encoding) (target: under 1 s each), beside the same yardstick;
//  - PNG and PDF of a 2,000-node map painted as the editor's Export menu paints it (target: under 3 s each), beside PNG-encoding
//    a blank canvas of the same size as yardstick.
import { rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildBenchPage, launchChromium, serveFolder } from '../common/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QLS_BENCH_RUNS ?? 3);
const FORMAT_TARGET_MS = 1000;
const REFUSAL_TARGET_MS = 1000;
const PICTURE_TARGET_MS = 3000;

const outDir = await buildBenchPage(here, 'qls-formats-bench-');
const server = await serveFolder(outDir);

const browser = await launchChromium();
let failed = false;
try {
  const page = await browser.newPage();
  await page.goto(`${server.origin}/`);
  await page.waitForFunction(() => 'runBench' in window);
  const { formats, hostile, pictures } = await page.evaluate((runs) => window.runBench(runs), RUNS);

  const fixed = (n) => n.toFixed(1);
  console.log(`yardstick: JSON copy of the 10,000-node tree ${fixed(formats.yardstick)} ms (median of ${RUNS})`);
  console.log('format        export ms  ratio   import ms  ratio   nodes read back');
  for (const row of formats.rows) {
    const ok = row.exportMs < FORMAT_TARGET_MS && row.importMs < FORMAT_TARGET_MS;
    failed ||= !ok;
    console.log(
      `${row.id.padEnd(12)}  ${fixed(row.exportMs).padStart(9)}  ${fixed(row.exportMs / formats.yardstick).padStart(5)}` +
        `  ${fixed(row.importMs).padStart(10)}  ${fixed(row.importMs / formats.yardstick).padStart(5)}   ${row.nodes}${ok ? '' : '  OVER TARGET'}`,
    );
  }
  console.log('hostile file                                              size KB  refused in ms  ratio');
  for (const row of hostile) {
    const ok = row.refusedAsExpected && row.ms < REFUSAL_TARGET_MS;
    failed ||= !ok;
    const verdict = !row.refusedAsExpected ? `  WRONG OUTCOME: ${row.message}` : ok ? '' : '  OVER TARGET';
    console.log(
      `${row.name.padEnd(56)}  ${fixed(row.bytes / 1024).padStart(7)}  ${fixed(row.ms).padStart(13)}  ${fixed(row.ms / formats.yardstick).padStart(5)}${verdict}`,
    );
  }
  console.log(`yardstick: PNG encoding of a blank ${pictures.size} canvas ${fixed(pictures.yardstick)} ms`);
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  for (const [name, runs] of [
    ['PNG', pictures.png],
    ['PDF', pictures.pdf],
  ]) {
    const ms = median(runs);
    const ok = ms < PICTURE_TARGET_MS;
    failed ||= !ok;
    console.log(
      `${name} of 2,000 nodes: ${fixed(ms)} ms (median of ${runs.length}), ratio ${fixed(ms / pictures.yardstick)}; ` +
        `runs ${runs.map((run) => fixed(run)).join(', ')}${ok ? '' : '  OVER TARGET'}`,
    );
  }
} finally {
  await browser.close();
  server.close();
  rmSync(outDir, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
