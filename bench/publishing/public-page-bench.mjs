// Public page bench: the web build served by the vault service on loopback, a published map of
// 10,000 nodes answered for the publication's two requests. Reports the time from navigation to
// the first drawn map (target under 1 s) against a bare fetch and parse of the same payload as
// yardstick, and the JavaScript the public page loads in KB gzip (target under 120 KB).
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchChromium, repo, startService } from '../common/browser.mjs';

const RUNS = Number(process.env.QLS_BENCH_RUNS ?? 5);
const NODES = Number(process.env.QLS_BENCH_NODES ?? 10_000);
const webRoot = path.join(repo, 'frontend_app/dist');
if (!existsSync(path.join(webRoot, 'index.html'))) throw new Error('build the web app first (cd frontend_app && npm run build)');

function wideMap(count) {
  const children = [];
  let made = 1;
  for (let branch = 0; made < count; branch += 1) {
    const leaves = [];
    made += 1;
    for (let leaf = 0; leaf < 20 && made < count; leaf += 1, made += 1) leaves.push({ id: `n${branch}-${leaf}`, text: `Leaf ${branch}.${leaf}`, children: [] });
    children.push({ id: `n${branch}`, text: `Branch ${branch}`, children: leaves });
  }
  return { version: 'tree', root: { id: 'root', text: 'Bench map', children } };
}

const payload = JSON.stringify({ format: 'quorrelstead-publication-v1', title: 'Bench map', exported_at: '', tree: wideMap(NODES), attachments: [] });
const publication = JSON.stringify({ id: 'bench', download_url: '/bench-payload.json', published_at: null, attachments: [] });
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const dataDir = mkdtempSync(path.join(os.tmpdir(), 'qls-public-bench-'));
const service = await startService({ dataDir, webRoot });
const browser = await launchChromium();
try {
  const drawn = [];
  const bare = [];
  let scripts = new Set();
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.route('**/publish/bench', (route) => route.fulfill({ body: publication, contentType: 'application/json' }));
    await page.route('**/bench-payload.json', (route) => route.fulfill({ body: payload, contentType: 'application/vnd.quorrelstead.publication+json' }));
    scripts = new Set();
    page.on('response', (response) => {
      if (/\/assets\/[^/]+\.js$/.test(response.url())) scripts.add(new URL(response.url()).pathname);
    });
    await page.goto(`${service.origin}/p/bench`);
    await page.waitForFunction(() => document.querySelectorAll('.mm-public-viewer__node').length > 0, null, { polling: 'raf', timeout: 60_000 });
    drawn.push(await page.evaluate(() => performance.now()));
    bare.push(
      await page.evaluate(async () => {
        const start = performance.now();
        await (await fetch('/bench-payload.json')).json();
        return performance.now() - start;
      }),
    );
    await context.close();
  }
  let gzipBytes = 0;
  for (const script of scripts) gzipBytes += gzipSync(readFileSync(path.join(webRoot, script))).length;
  const drawnMs = median(drawn);
  const bareMs = median(bare);
  console.log(`public page of a ${NODES.toLocaleString('en')}-node map (${(payload.length / 1024).toFixed(0)} KiB payload, median of ${RUNS}):`);
  console.log(`  first drawn ${drawnMs.toFixed(0)} ms (target < 1000), bare fetch and parse ${bareMs.toFixed(1)} ms, ratio ${(drawnMs / bareMs).toFixed(1)}`);
  console.log(`  JavaScript loaded: ${scripts.size} files, ${(gzipBytes / 1024).toFixed(1)} KB gzip (target < 120)`);
} finally {
  await browser.close();
  service.stop();
  rmSync(dataDir, { recursive: true, force: true });
}
