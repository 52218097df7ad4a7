// Public page bench: the web build served by the vault service on loopback, a published map of
// 10,000 nodes answered for the publication's two requests. Reports the time from navigation to
// the first painted map (target under 1 s) against two yardsticks of the same run: the same page
// with a one-node map (loading the page's code and drawing anything at all) and a bare fetch and
// parse of the big payload; and the JavaScript the public page loads in KB gzip (target under 120 KB).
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

const payloadOf = (count) => JSON.stringify({ format: 'quorrelstead-publication-v1', title: 'Bench map', exported_at: '', tree: wideMap(count), attachments: [] });
const payload = payloadOf(NODES);
const onePayload = payloadOf(1);
const publication = JSON.stringify({ id: 'bench', download_url: '/bench-payload.json', published_at: null, attachments: [] });
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// In the page: the time of the second frame after the first node enters the document, when it has been painted.
function watchFirstPaintedNode() {
  new MutationObserver((_records, observer) => {
    if (!document.querySelector('.mm-public-viewer__node')) return;
    observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame(() => (window.firstPaintedNode = performance.now())));
  }).observe(document, { childList: true, subtree: true });
}

/** Opens the public page in a fresh context answered with `body`; the milliseconds to the painted map. */
async function firstPainted(browser, body, onPage = async () => {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.addInitScript(watchFirstPaintedNode);
  await page.route('**/publish/bench', (route) => route.fulfill({ body: publication, contentType: 'application/json' }));
  await page.route('**/bench-payload.json', (route) => route.fulfill({ body, contentType: 'application/vnd.quorrelstead.publication+json' }));
  await onPage(page);
  await page.goto(`${service.origin}/p/bench`);
  const ms = await page.waitForFunction(() => window.firstPaintedNode, null, { timeout: 60_000 }).then((handle) => handle.jsonValue());
  return { ms, page, context };
}

const dataDir = mkdtempSync(path.join(os.tmpdir(), 'qls-public-bench-'));
const service = await startService({ dataDir, webRoot });
const browser = await launchChromium();
try {
  const drawn = [];
  const floor = [];
  const bare = [];
  let scripts = new Set();
  for (let run = 0; run < RUNS; run += 1) {
    const one = await firstPainted(browser, onePayload);
    floor.push(one.ms);
    await one.context.close();
    scripts = new Set();
    const big = await firstPainted(browser, payload, async (page) =>
      page.on('response', (response) => {
        if (/\/assets\/[^/]+\.js$/.test(response.url())) scripts.add(new URL(response.url()).pathname);
      }),
    );
    drawn.push(big.ms);
    bare.push(
      await big.page.evaluate(async () => {
        const start = performance.now();
        await (await fetch('/bench-payload.json')).json();
        return performance.now() - start;
      }),
    );
    await big.context.close();
  }
  let gzipBytes = 0;
  for (const script of scripts) gzipBytes += gzipSync(readFileSync(path.join(webRoot, script))).length;
  const drawnMs = median(drawn);
  const floorMs = median(floor);
  const bareMs = median(bare);
  console.log(`public page of a ${NODES.toLocaleString('en')}-node map (${(payload.length / 1024).toFixed(0)} KiB payload, median of ${RUNS}, load ${os.loadavg()[0].toFixed(1)}):`);
  console.log(`  first painted map ${drawnMs.toFixed(0)} ms (target < 1000: ${drawnMs < 1000 ? 'met' : 'NOT met'}); runs ${drawn.map((ms) => ms.toFixed(0)).join(', ')}`);
  console.log(`  yardstick: the same page with a one-node map ${floorMs.toFixed(0)} ms, ratio ${(drawnMs / floorMs).toFixed(2)}; the big map adds ${(drawnMs - floorMs).toFixed(0)} ms`);
  console.log(`  yardstick: bare fetch and parse of the payload ${bareMs.toFixed(1)} ms, ratio ${(drawnMs / bareMs).toFixed(1)}`);
  console.log(`  JavaScript loaded: ${scripts.size} files, ${(gzipBytes / 1024).toFixed(1)} KB gzip (target < 120: ${gzipBytes / 1024 < 120 ? 'met' : 'NOT met'})`);
} finally {
  await browser.close();
  service.stop();
  rmSync(dataDir, { recursive: true, force: true });
}
