// `make run`'s script and the service port: the window reaches the service on the port it was
// built for, and the script refuses a port the window cannot reach.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, test } from 'node:test';

import { launchDesktop, serviceBinary, waitFor } from '../harness.mjs';
import { KEY_WORK_MS, pageSteps } from '../pageSteps.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const buildDir = path.resolve(path.dirname(serviceBinary), '..');
const PASSWORD = 'correct horse battery staple';

const cleanUps = [];
after(async () => {
  for (const cleanUp of cleanUps.reverse()) await cleanUp();
});

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const listening = (port) =>
  new Promise((resolve) => {
    const socket = net.createConnection({ port, host: '127.0.0.1' });
    socket.once('connect', () => { socket.destroy(); resolve(true); });
    socket.once('error', () => resolve(false));
  });

/** Runs tools/run.sh in its own process group, as `make run` does; `display` decides whether it opens a window. */
async function runScript(port, { display }) {
  const dataDir = await mkdtemp(path.join(os.tmpdir(), 'qls-run-'));
  const env = { PATH: process.env.PATH, HOME: dataDir, QLS_PORT: String(port), QLS_DATA_DIR: dataDir };
  if (display) env.DISPLAY = display;
  const child = spawn(path.join(repoRoot, 'tools/run.sh'), [buildDir], { cwd: repoRoot, env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.stderr.on('data', (chunk) => { output += chunk; });
  const exited = once(child, 'exit').then(([code]) => code);
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      process.kill(-child.pid, 'SIGTERM');
      await exited;
    }
    await rm(dataDir, { recursive: true, force: true });
  };
  cleanUps.push(stop);
  return { output: () => output, exited, stop };
}

test('the script refuses a service port the window was not built for, and starts nothing', async () => {
  const builtFor = (await readFile(path.join(buildDir, 'desktop/shell/service-origin'), 'utf8')).trim();
  let port = await freePort();
  if (builtFor.endsWith(`:${port}`)) port = await freePort();
  const run = await runScript(port, { display: ':0' });
  assert.equal(await run.exited, 2);
  assert.match(run.output(), new RegExp(`built for the vault service at ${builtFor.replaceAll('.', '\\.')},`));
  assert.match(run.output(), new RegExp(`make run QLS_PORT=${port}`));
  assert.equal(await listening(port), false);
});

test('a window built for another port signs in with the service the script started there', async () => {
  const port = await freePort();
  const origin = `http://127.0.0.1:${port}`;
  const run = await runScript(port, { display: null });
  await waitFor(() => run.output().includes(`Quorrelstead is running at ${origin}/`), { what: 'the service on its port', timeoutMs: 60_000 });

  const desktop = await launchDesktop({ env: { QLS_TEST_SERVICE_ORIGIN: origin } });
  cleanUps.push(() => desktop.cleanUp());
  const steps = pageSteps(desktop);
  const username = `port-${Date.now().toString(36)}`;
  await steps.registerAndReachVaults(username, PASSWORD);
  // The list has loaded from that service (and its welcome is shown) before the user signs out.
  await waitFor(() => desktop.evaluate("return document.body.innerText.includes('No vaults yet.');"), { what: 'the empty vault list' });

  await desktop.evaluate("localStorage.removeItem('quorrelstead-auth'); localStorage.removeItem('quorrelstead-server-url');");
  await steps.goTo('/login');
  await waitFor(() => steps.exists('input[placeholder="your_username"]'), { what: 'the sign-in form' });
  await steps.fill('input[placeholder="your_username"]', username);
  await steps.fill('input[placeholder="••••••••••••"]', PASSWORD);
  await steps.press('Sign in');
  await steps.reach('/vaults', 'the vault list after signing in', KEY_WORK_MS);
  assert.equal(await desktop.evaluate("return localStorage.getItem('quorrelstead-server-url');"), origin);
});
