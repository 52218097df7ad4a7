// Argon2id with the account defaults (64 MiB, 3 passes, 4 lanes) in the desktop window, against
// Debian's native `argon2` tool with four threads in the same run, alternating run by run after
// checking both derive the same key. Target: at most 1.3 times the tool.
//
//   node bench/desktop/argon2-window.mjs [runs]
//
// Builds a copy of the shell (build-bench-desktop/, as cold-start.mjs does) whose embedded page is
// the key derivation harness, driven from here through a local listener the page calls between runs.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { buildBenchPage, repo } from '../common/browser.mjs';

const runs = Number(process.argv[2] ?? process.env.QLS_BENCH_RUNS ?? 5);
const PASSWORD = 'correct horse battery staple';
const SALT = 'bench-salt-16byt';
const COST = { memoryKib: 65536, passes: 3, lanes: 4 };

function nativeArgon2() {
  const args = [SALT, '-id', '-t', '3', '-k', '65536', '-p', '4', '-l', '32', '-r'];
  const started = process.hrtime.bigint();
  const result = spawnSync('argon2', args, { input: PASSWORD });
  if (result.status !== 0) throw new Error(`argon2 failed: ${result.stderr}`);
  return { ms: Number(process.hrtime.bigint() - started) / 1e6, hex: result.stdout.toString().trim() };
}

// The page reports each derivation and is told whether to run another: one warm-up, then `runs`.
const reports = [];
let finished;
const done = new Promise((resolve) => (finished = resolve));
const nativeMs = [];
const listener = http.createServer((request, response) => {
  let body = '';
  request.on('data', (chunk) => (body += chunk));
  request.on('end', () => {
    const report = JSON.parse(body || '{}');
    reports.push(report);
    if (reports.length > 2) nativeMs.push(nativeArgon2().ms);
    const again = !report.error && reports.length <= runs + 1;
    response.writeHead(200, { 'access-control-allow-origin': '*', 'content-type': 'text/plain' }).end(again ? 'again' : 'stop');
    if (!again) finished();
  });
});
listener.listen(0, '127.0.0.1');
await once(listener, 'listening');
const port = listener.address().port;

const page = await buildBenchPage(path.join(repo, 'frontend_app/crypto/testing/argon2-harness'), 'qls-bench-argon2-window-');
const driver = `window.addEventListener('load', async () => {
  const report = (body) => fetch('http://127.0.0.1:${port}/', { method: 'POST', body: JSON.stringify(body) }).then((r) => r.text());
  const saltHex = ${JSON.stringify(Buffer.from(SALT).toString('hex'))};
  let answer = await report({ parallel: window.argon2Harness.parallel() });
  while (answer === 'again') {
    answer = await report(await window.argon2Harness.derive(${JSON.stringify(PASSWORD)}, saltHex, ${JSON.stringify(COST)}).catch((e) => ({ error: String(e) })));
  }
});`;
writeFileSync(path.join(page, 'driver.js'), driver);
const indexPath = path.join(page, 'index.html');
writeFileSync(indexPath, readFileSync(indexPath, 'utf8').replace('<head>', '<head><script src="./driver.js"></script>'));

const build = path.join(repo, 'build-bench-desktop');
execFileSync('cmake', ['-S', repo, '-B', build, '-DCMAKE_BUILD_TYPE=Release', `-DQLS_WEB_DIST=${page}`], { stdio: 'ignore' });
execFileSync('cmake', ['--build', build, '-j', process.env.JOBS ?? '3', '--target', 'quorrelstead-desktop'], { stdio: 'ignore' });
const shell = path.join(build, 'desktop/shell/quorrelstead-desktop');

const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x860x24', '-nolisten', 'tcp'], {
  stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
});
const display = `:${(await once(xvfb.stdio[3], 'data'))[0].toString().trim()}`;
const home = mkdtempSync(path.join(os.tmpdir(), 'qls-bench-argon2-home-'));
const child = spawn(shell, [], {
  env: { PATH: process.env.PATH, DISPLAY: display, HOME: home, NO_AT_BRIDGE: '1', DBUS_SESSION_BUS_ADDRESS: `unix:path=${home}/no-bus`, XDG_RUNTIME_DIR: home },
  stdio: 'ignore',
});
const timeout = setTimeout(() => finished(), 300_000);
await done;
clearTimeout(timeout);
child.kill('SIGTERM');
xvfb.kill();
listener.close();
rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
rmSync(page, { recursive: true, force: true });

const [ready, warmUp, ...measured] = reports;
const failed = reports.find((report) => report.error);
if (failed || !warmUp || measured.length < runs) {
  console.error(`the window did not finish its derivations: ${failed?.error ?? `${reports.length} reports`}`);
  process.exit(1);
}
const nativeKey = nativeArgon2().hex;
if (warmUp.hex !== nativeKey) {
  console.error(`the window derived ${warmUp.hex}, the native tool ${nativeKey}`);
  process.exit(1);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) => `${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)}`;
const windowMs = measured.map((report) => report.ms);
const ratio = median(windowMs) / median(nativeMs);
console.log(`argon2id 64 MiB, 3 passes, 4 lanes in the desktop window (median of ${runs}; load average ${os.loadavg()[0].toFixed(1)}):`);
console.log(`  window, ${ready.parallel ? 'lanes in parallel workers' : 'one lane at a time (no shared memory)'}  ${median(windowMs).toFixed(0)} ms (spread ${spread(windowMs)}, first ${warmUp.ms.toFixed(0)} ms)`);
console.log(`  native argon2 -p 4 (yardstick)   ${median(nativeMs).toFixed(0)} ms (spread ${spread(nativeMs)})`);
console.log(`  ratio window / native            ${ratio.toFixed(2)}  (target <= 1.3: ${ratio <= 1.3 ? 'met' : 'NOT met'})`);
