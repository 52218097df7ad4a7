// Measures the web build's /login route: the gzip size of every script the first load fetches (and of
// those asked for before the form painted), and first paint / first contentful paint in headless
// Debian Chromium. The yardstick, measured in the
// same run by the same server and browser, is a static page with the same background and a heading
// and no script at all. Run after `npm run build` in frontend_app.
import { createReadStream, existsSync, readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launchChromium } from '../common/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const dist = path.join(repo, 'frontend_app/dist');

const RUNS = Number(process.env.QLS_BENCH_RUNS ?? 15);
const TARGET_GZIP_BYTES = 100 * 1024;
// First contentful paint of the sign-in form against the static page's, in the same run.
const TARGET_PAINT_RATIO = 2;
const YARDSTICK = `<!doctype html><html lang="en" style="background:#0f172a;color-scheme:dark"><head><meta charset="UTF-8"><title>yardstick</title></head>
<body style="margin:0;background:#0f172a;color:#fff"><main style="display:flex;min-height:100vh;align-items:center;justify-content:center"><h1>Sign in</h1></main></body></html>`;

if (!existsSync(path.join(dist, 'index.html'))) {
  console.error('frontend_app/dist is missing: build the web app first');
  process.exit(1);
}

const types = { '.js': 'text/javascript', '.css': 'text/css', '.html': 'text/html', '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
// A plain static host with the index.html fallback, as the hosting rules describe.
const server = http.createServer((req, res) => {
  const { pathname } = new URL(req.url, 'http://host');
  if (pathname === '/__yardstick') {
    res.writeHead(200, { 'content-type': 'text/html' });
    return res.end(YARDSTICK);
  }
  let file = path.join(dist, path.normalize(decodeURIComponent(pathname)));
  if (!file.startsWith(dist) || !existsSync(file) || statSync(file).isDirectory()) file = path.join(dist, 'index.html');
  res.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
  createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await launchChromium();

async function load(url, ready) {
  // A fresh context each time: cold HTTP cache, no service worker yet.
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  const scripts = new Set();
  page.on('request', (r) => r.resourceType() === 'script' && scripts.add(new URL(r.url()).pathname));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(ready);
  await page.waitForLoadState('networkidle');
  const { paints, startedAt } = await page.evaluate(() => ({
    paints: Object.fromEntries(performance.getEntriesByType('paint').map((e) => [e.name, e.startTime])),
    startedAt: Object.fromEntries(performance.getEntriesByType('resource').map((e) => [new URL(e.name).pathname, e.startTime])),
  }));
  await context.close();
  const firstContentfulPaint = paints['first-contentful-paint'];
  // Scripts asked for before the form was on screen: what its first paint could have waited for.
  const beforePaint = [...scripts].filter((p) => startedAt[p] !== undefined && startedAt[p] < firstContentfulPaint);
  return { scripts: [...scripts], beforePaint, firstPaint: paints['first-paint'], firstContentfulPaint };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const loginReady = () => location.pathname === '/login' && document.querySelector('#root h1, #root form') !== null;
const yardstickReady = () => document.querySelector('h1') !== null;

const login = [];
const yardstick = [];
for (let i = 0; i < RUNS; i += 1) {
  yardstick.push(await load(`${origin}/__yardstick`, yardstickReady));
  login.push(await load(`${origin}/login`, loginReady));
}
await browser.close();
server.close();

const scripts = login[0].scripts;
const gzipOf = (paths) => paths.reduce((sum, p) => sum + gzipSync(readFileSync(path.join(dist, p)), { level: 9 }).length, 0);
const gzipBytes = gzipOf(scripts);
const beforePaintBytes = median(login.map((r) => gzipOf(r.beforePaint)));
const fp = median(login.map((r) => r.firstPaint));
const fcp = median(login.map((r) => r.firstContentfulPaint));
const yardFp = median(yardstick.map((r) => r.firstPaint));
const yardFcp = median(yardstick.map((r) => r.firstContentfulPaint));

console.log(`login route scripts (${scripts.length}), gzip each:`);
for (const p of [...scripts].sort((a, b) => gzipOf([b]) - gzipOf([a]))) console.log(`  ${(gzipOf([p]) / 1024).toFixed(1).padStart(6)} KB  ${p}`);
console.log(`initial JavaScript, gzip: ${(gzipBytes / 1024).toFixed(1)} KB  (target 100 KB: ratio ${(gzipBytes / TARGET_GZIP_BYTES).toFixed(2)})`);
console.log(`of which asked for before the first contentful paint, median: ${(beforePaintBytes / 1024).toFixed(1)} KB`);
console.log(`first paint, median of ${RUNS}: login ${fp.toFixed(1)} ms, static yardstick ${yardFp.toFixed(1)} ms, ratio ${(fp / yardFp).toFixed(2)}`);
console.log(
  `first contentful paint, median of ${RUNS}: login ${fcp.toFixed(1)} ms, static yardstick ${yardFcp.toFixed(1)} ms, ratio ${(fcp / yardFcp).toFixed(2)}` +
    `  (target ${TARGET_PAINT_RATIO}x)${fcp / yardFcp > TARGET_PAINT_RATIO ? '  OVER TARGET' : ''}`,
);
if (gzipBytes > TARGET_GZIP_BYTES) console.log('initial JavaScript: OVER TARGET');
