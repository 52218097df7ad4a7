// Public page bench: the web build served by the vault service on loopback, a map of 10,000 nodes
// published on it through the app's own modules. Reports the time from navigation to
// the first painted map (target under 1 s) against two yardsticks of the same run: the same page
// with a one-node map (loading the page's code and drawing anything at all) and a bare fetch and
// parse of the big map's two answers; and the JavaScript the public page loads in KB gzip (target under 120 KB).
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { buildBenchPage, importFromApp, launchChromium, repo, startService } from '../common/browser.mjs';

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

const bigMap = wideMap(NODES);
const payloadBytes = JSON.stringify(bigMap).length;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// In the page: the time of the second frame after the first node enters the document, when it has been painted.
function watchFirstPaintedNode() {
  new MutationObserver((_records, observer) => {
    if (!document.querySelector('.mm-public-viewer__node')) return;
    observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame(() => (window.firstPaintedNode = performance.now())));
  }).observe(document, { childList: true, subtree: true });
}

// The web build with the setup page beside it, so both speak to the service on one origin.
const here = path.dirname(fileURLToPath(import.meta.url));
const react = (await importFromApp('@vitejs/plugin-react')).default;
const setupBuild = await buildBenchPage(path.join(here, 'setup'), 'qls-public-setup-', {
  base: '/bench-setup/',
  plugins: [react()],
  resolve: {
    alias: [{ find: /^(react|react-dom)(\/.*)?$/, replacement: path.join(repo, 'frontend_app/node_modules/$1$2') }],
    dedupe: ['react', 'react-dom', 'zustand'],
  },
});
const siteRoot = mkdtempSync(path.join(os.tmpdir(), 'qls-public-site-'));
cpSync(webRoot, siteRoot, { recursive: true });
cpSync(setupBuild, path.join(siteRoot, 'bench-setup'), { recursive: true });
const dataDir = mkdtempSync(path.join(os.tmpdir(), 'qls-public-bench-'));
const service = await startService({ dataDir, webRoot: siteRoot });
const browser = await launchChromium();

/** Opens a public page in a fresh context; the milliseconds to the painted map. */
async function firstPainted(pagePath, onPage = async () => {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.addInitScript(watchFirstPaintedNode);
  await onPage(page);
  await page.goto(`${service.origin}${pagePath}`);
  const ms = await page.waitForFunction(() => window.firstPaintedNode, null, { timeout: 60_000 }).then((handle) => handle.jsonValue());
  return { ms, page, context };
}

try {
  const setup = await browser.newPage();
  await setup.goto(`${service.origin}/bench-setup/index.html`);
  await setup.waitForFunction(() => window.publicBenchSetup);
  const [bigPath, onePath] = await setup.evaluate(
    (maps) => window.publicBenchSetup.publishMaps(maps),
    [
      { title: 'Bench map', tree: bigMap },
      { title: 'One node', tree: wideMap(1) },
    ],
  );
  await setup.close();
  const drawn = [];
  const floor = [];
  const bare = [];
  let scripts = new Set();
  for (let run = 0; run < RUNS; run += 1) {
    const one = await firstPainted(onePath);
    floor.push(one.ms);
    await one.context.close();
    scripts = new Set();
    const big = await firstPainted(bigPath, async (page) =>
      page.on('response', (response) => {
        if (/\/assets\/[^/]+\.js$/.test(response.url())) scripts.add(new URL(response.url()).pathname);
      }),
    );
    drawn.push(big.ms);
    bare.push(
      await big.page.evaluate(async (address) => {
        const start = performance.now();
        const publication = await (await fetch(address)).json();
        await (await fetch(publication.download_url)).json();
        return performance.now() - start;
      }, `/publish/${bigPath.split('/').pop()}`),
    );
    await big.context.close();
  }
  let gzipBytes = 0;
  for (const script of scripts) gzipBytes += gzipSync(readFileSync(path.join(webRoot, script))).length;
  const drawnMs = median(drawn);
  const floorMs = median(floor);
  const bareMs = median(bare);
  console.log(`public page of a ${NODES.toLocaleString('en')}-node map (${(payloadBytes / 1024).toFixed(0)} KiB map, median of ${RUNS}, load ${os.loadavg()[0].toFixed(1)}):`);
  console.log(`  first painted map ${drawnMs.toFixed(0)} ms (target < 1000: ${drawnMs < 1000 ? 'met' : 'NOT met'}); runs ${drawn.map((ms) => ms.toFixed(0)).join(', ')}`);
  console.log(`  yardstick: the same page with a one-node map ${floorMs.toFixed(0)} ms, ratio ${(drawnMs / floorMs).toFixed(2)}; the big map adds ${(drawnMs - floorMs).toFixed(0)} ms`);
  console.log(`  yardstick: bare fetch and parse of its two answers ${bareMs.toFixed(1)} ms, ratio ${(drawnMs / bareMs).toFixed(1)}`);
  console.log(`  JavaScript loaded: ${scripts.size} files, ${(gzipBytes / 1024).toFixed(1)} KB gzip (target < 120: ${gzipBytes / 1024 < 120 ? 'met' : 'NOT met'})`);
} finally {
  await browser.close();
  service.stop();
  rmSync(dataDir, { recursive: true, force: true });
  rmSync(siteRoot, { recursive: true, force: true });
  rmSync(setupBuild, { recursive: true, force: true });
}
