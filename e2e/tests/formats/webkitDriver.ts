import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';

// Drives WebKitGTK, the desktop's web engine, through Debian's WebKitWebDriver
// and its MiniBrowser under a virtual X display, with plain WebDriver calls.

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const CALL_TIMEOUT_MS = 60_000;

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as net.AddressInfo;
      probe.close(() => resolve(port));
    });
  });
}

/** Serves a folder on a free loopback port. */
async function serveFolder(folder: string): Promise<http.Server> {
  const types: Record<string, string> = { '.js': 'text/javascript', '.html': 'text/html' };
  const server = http.createServer((req, res) => {
    const file = path.join(folder, path.normalize(new URL(req.url ?? '/', 'http://host').pathname));
    if (!file.startsWith(folder) || !existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

export interface WebKitPage {
  /** Runs an async function body in the page; `harness` names the page's formats harness. */
  run<T>(body: string): Promise<T>;
  close(): Promise<void>;
}

export async function openInWebKit(folder: string, pagePath: string): Promise<WebKitPage> {
  const server = await serveFolder(folder);
  const port = await freePort();
  // Its own process group, so closing ends the display, the driver and the browser.
  const driver: ChildProcess = spawn('xvfb-run', ['-a', 'WebKitWebDriver', `--port=${port}`], {
    stdio: 'ignore',
    detached: true,
  });
  const call = async (method: string, url: string, body?: unknown) => {
    const res = await fetch(`http://127.0.0.1:${port}${url}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(CALL_TIMEOUT_MS),
    });
    const answer = (await res.json()) as { value: any };
    if (!res.ok) throw new Error(`WebDriver ${method} ${url}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  const stop = () => {
    try {
      process.kill(-driver.pid!, 'SIGTERM');
    } catch {
      // already gone
    }
    server.close();
  };
  try {
    const deadline = Date.now() + 30_000;
    for (;;) {
      try {
        await call('GET', '/status');
        break;
      } catch (err) {
        if (Date.now() > deadline) throw err;
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
    }
    const session = await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } },
    });
    const base = `/session/${session.sessionId}`;
    await call('POST', `${base}/url`, { url: `http://127.0.0.1:${(server.address() as net.AddressInfo).port}${pagePath}` });
    return {
      run: (body) =>
        call('POST', `${base}/execute/async`, {
          script: `const done = arguments[arguments.length - 1];
            const harness = window.formatsHarness;
            (async () => { ${body} })().then(done, (err) => done({ failed: String(err && err.message || err) }));`,
          args: [],
        }),
      async close() {
        await call('DELETE', base).catch(() => undefined);
        stop();
      },
    };
  } catch (err) {
    stop();
    throw err;
  }
}
