// What the page benchmarks share: building a bench page with the web app's Vite, a static
// loopback host for the built page, the local vault service, and headless Debian Chromium.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const appRequire = createRequire(path.join(repo, 'frontend_app/package.json'));

// A module from the web app's own packages, so bench pages build with the app's tool versions.
export async function importFromApp(name) {
  return import(pathToFileURL(appRequire.resolve(name)).href);
}

// Builds the page in `root` into a fresh temporary folder and returns that folder.
// `config` adds Vite settings such as plugins or resolve aliases.
export async function buildBenchPage(root, tempPrefix, config = {}) {
  const vite = await importFromApp('vite');
  const outDir = mkdtempSync(path.join(os.tmpdir(), tempPrefix));
  await vite.build({
    configFile: false,
    root,
    logLevel: 'error',
    ...config,
    build: { outDir, emptyOutDir: true, target: 'es2022' },
  });
  return outDir;
}

// What a page needs to share memory with its workers.
export const crossOriginIsolation = { 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' };

const contentTypes = { '.js': 'text/javascript', '.html': 'text/html', '.css': 'text/css', '.wasm': 'application/wasm' };

// Serves `folder` on a free loopback port; answers { origin, close }. `headers` go on every file.
export async function serveFolder(folder, headers = {}) {
  const server = http.createServer((req, res) => {
    const { pathname } = new URL(req.url, 'http://host');
    const file = path.join(folder, path.normalize(pathname === '/' ? '/index.html' : pathname));
    if (!file.startsWith(folder) || !existsSync(file)) {
      res.writeHead(404);
      return res.end();
    }
    res.writeHead(200, { ...headers, 'content-type': contentTypes[path.extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

export const serviceBinary = path.join(
  path.resolve(repo, process.env.QLS_BUILD_DIR ?? 'build'),
  'service/quorrelstead-service',
);

// Starts the vault service on a free port, hosting `webRoot` so pages and /api share one origin;
// answers { origin, stop } once it listens.
export async function startService({ dataDir, webRoot }) {
  const service = spawn(serviceBinary, ['--port', '0', '--data-dir', dataDir, '--web-root', webRoot, '--quiet'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const origin = await new Promise((resolve, reject) => {
    createInterface({ input: service.stdout }).on('line', (line) => {
      const match = /^listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(line);
      if (match) resolve(match[1]);
    });
    service.once('exit', (code) => reject(new Error(`service exited (${code})`)));
  });
  return { origin, stop: () => service.kill('SIGTERM') };
}

// Headless Debian Chromium; `playwrightFrom` names the package.json whose playwright-core drives it,
// and `logger` (optional) is Playwright's logger, which also hears what the browser writes to stderr.
export async function launchChromium({ args = [], playwrightFrom = path.join(repo, 'e2e/package.json'), logger } = {}) {
  const { chromium } = createRequire(playwrightFrom)('playwright-core');
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', ...args], logger });
}
