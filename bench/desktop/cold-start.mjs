// Cold start of the shell to the page's first script, against a bare WebKitGTK
// window loading the same page from the same kind of custom scheme, measured
// side by side; plus the shell's size and its memory after start.
//
//   node bench/desktop/cold-start.mjs [runs]
//
// Builds a copy of the shell whose embedded page reports its first script to a
// local listener (build-bench-desktop/), and the bare window with cc.
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const runs = Number(process.argv[2] ?? 10);
const work = mkdtempSync(path.join(os.tmpdir(), 'qls-bench-desktop-'));

// The listener the page's first script calls.
let arrived = null;
const listener = http.createServer((request, response) => {
  arrived?.(process.hrtime.bigint());
  response.writeHead(204, { 'access-control-allow-origin': '*' }).end();
});
listener.listen(0, '127.0.0.1');
await once(listener, 'listening');
const port = listener.address().port;

// The web build with a first script that reports itself.
const page = path.join(work, 'page');
cpSync(path.join(repo, 'frontend_app/dist'), page, { recursive: true });
const indexPath = path.join(page, 'index.html');
writeFileSync(indexPath, readFileSync(indexPath, 'utf8').replace(
  '<head>', `<head><script>fetch('http://127.0.0.1:${port}/first-script', { mode: 'no-cors' });</script>`));

const build = path.join(repo, 'build-bench-desktop');
execFileSync('cmake', ['-S', repo, '-B', build, '-DCMAKE_BUILD_TYPE=Release', `-DQLS_WEB_DIST=${page}`], { stdio: 'ignore' });
execFileSync('cmake', ['--build', build, '-j', String(os.cpus().length), '--target', 'quorrelstead-desktop'], { stdio: 'inherit' });
const shell = path.join(build, 'desktop/shell/quorrelstead-desktop');

const bare = path.join(work, 'bare-webview');
const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0', 'webkit2gtk-4.1']).toString().trim().split(/\s+/);
execFileSync('cc', ['-O2', '-o', bare, path.join(repo, 'bench/desktop/bare_webview.c'), ...flags]);

const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
  stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
});
const display = `:${(await once(xvfb.stdio[3], 'data'))[0].toString().trim()}`;

// Every start gets empty data folders, so each one is cold.
async function start(program, args) {
  const home = mkdtempSync(path.join(work, 'home-'));
  const env = { PATH: process.env.PATH, DISPLAY: display, HOME: home, NO_AT_BRIDGE: '1',
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${home}/no-bus`, XDG_RUNTIME_DIR: home };
  const reached = new Promise((resolve) => { arrived = resolve; });
  const began = process.hrtime.bigint();
  const child = spawn(program, args, { env, stdio: 'ignore' });
  const timeout = new Promise((_, reject) => setTimeout(() => reject(new Error(`${program} never ran its first script`)), 60_000));
  const ended = await Promise.race([reached, timeout]);
  return { child, home, ms: Number(ended - began) / 1e6 };
}

async function stop({ child, home }) {
  child.kill('SIGTERM');
  await once(child, 'exit');
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const times = { shell: [], bare: [] };
for (let i = 0; i < runs; i += 1) {
  for (const [name, program, args] of [['shell', shell, []], ['bare', bare, [page]]]) {
    const started = await start(program, args);
    times[name].push(started.ms);
    await stop(started);
  }
}

// Memory after start: the shell's own peak, and with the web view's processes.
function kib(pid, field) {
  const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return match ? Number(match[1]) : 0;
}
function descendants(pid) {
  const children = readdirSync('/proc').filter((entry) => /^\d+$/.test(entry)).filter((entry) => {
    try { return readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ')[1] === String(pid); } catch { return false; }
  });
  return children.flatMap((child) => [Number(child), ...descendants(child)]);
}
async function memoryAfterStart(program, args) {
  const started = await start(program, args);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const own = kib(started.child.pid, 'VmHWM');
  const total = own + descendants(started.child.pid).reduce((sum, pid) => sum + kib(pid, 'VmHWM'), 0);
  await stop(started);
  return { own, total };
}
const shellMemory = await memoryAfterStart(shell, []);
const bareMemory = await memoryAfterStart(bare, [page]);
const mib = (value) => `${(value / 1024).toFixed(0)} MiB`;

const shipped = path.join(repo, 'build/desktop/shell/quorrelstead-desktop');
const size = (file) => { try { return (statSync(file).size / 1048576).toFixed(2) + ' MiB'; } catch { return 'not built'; } };
const shellMedian = median(times.shell);
const bareMedian = median(times.bare);
console.log(`cold start to first script, median of ${runs}: shell ${shellMedian.toFixed(0)} ms, bare WebKitGTK window ${bareMedian.toFixed(0)} ms`);
console.log(`ratio shell / bare: ${(shellMedian / bareMedian).toFixed(2)} (target at most 1.2)`);
console.log(`binary with the embedded web build: ${size(shell)} (bench build), ${size(shipped)} (build/)`);
console.log(`peak memory after start: shell process ${mib(shellMemory.own)}, with web view processes ${mib(shellMemory.total)}`);
console.log(`  (bare window: ${mib(bareMemory.own)}, with web view processes ${mib(bareMemory.total)})`);

xvfb.kill();
listener.close();
rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
