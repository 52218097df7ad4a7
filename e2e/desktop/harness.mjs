// Drives the real desktop shell (its test build) through its real web view.
// Each launch gets its own X server, home folder and driver socket, so checks
// can run side by side.
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { requestWindowClose } from './closeRequest.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export const desktopBinary =
  process.env.QLS_DESKTOP_BINARY ?? path.join(repoRoot, 'build/desktop/shell/quorrelstead-desktop-test');
export const serviceBinary =
  process.env.QLS_SERVICE_BINARY ?? path.join(repoRoot, 'build/service/quorrelstead-service');

/**
 * Waits until `probe` returns a truthy value (polled), or throws after `timeoutMs`.
 * A probe that throws is tried again, unless its error is a `StopWaiting`.
 */
export async function waitFor(probe, { timeoutMs = 30_000, intervalMs = 50, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      if (error instanceof StopWaiting) throw error;
      lastError = error;
    }
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
  throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError.message ?? lastError}` : ''}`);
}

export class StopWaiting extends Error {}

/** Starts a private X server and answers its display name (":N"). */
async function startDisplay() {
  // -terminate: the server ends with its last client, even if this process was killed.
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-terminate'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let announced = '';
  server.stdio[3].on('data', (chunk) => { announced += chunk; });
  await waitFor(() => announced.includes('\n'), { timeoutMs: 10_000, what: 'Xvfb to start' });
  return { display: `:${announced.trim()}`, stop: () => server.kill('SIGTERM') };
}

class DriverConnection {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    let buffered = '';
    socket.setEncoding('utf8');
    socket.on('data', (chunk) => {
      buffered += chunk;
      let newline;
      while ((newline = buffered.indexOf('\n')) >= 0) {
        const answer = JSON.parse(buffered.slice(0, newline));
        buffered = buffered.slice(newline + 1);
        const waiting = this.pending.get(answer.id);
        this.pending.delete(answer.id);
        if (waiting) waiting(answer);
      }
    });
    socket.on('close', () => {
      for (const waiting of this.pending.values()) waiting({ ok: false, error: 'the shell went away' });
      this.pending.clear();
    });
  }

  // A request the page never answers (it navigated away meanwhile) fails after `timeoutMs`.
  request(op, fields = {}, timeoutMs = 30_000) {
    const id = this.nextId++;
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        resolve({ ok: false, error: `no answer to ${op} within ${timeoutMs} ms`, timedOut: true });
      }, timeoutMs);
      this.pending.set(id, (answer) => {
        clearTimeout(timer);
        resolve(answer);
      });
      this.socket.write(JSON.stringify({ id, op, ...fields }) + '\n');
    });
  }
}

/** Thrown by `evaluate` when the page's code throws; `value` is what it threw. */
export class PageError extends Error {
  constructor(value) {
    super(typeof value === 'string' ? value : JSON.stringify(value));
    this.value = value;
  }
}

/**
 * Starts the shell's test build. Options: `env` (extra environment, e.g.
 * QLS_TEST_FAIL_CONTEXT), `waitForPage` (default true: resolve once the app's
 * page has loaded). The answer's methods:
 *   evaluate(script)  runs `script` as the body of an async function in the page; answers its (JSON) result
 *                    (an Error when no answer comes within 30 s, e.g. because the page navigated away)
 *   invoke(command, payload, options)  the page's own bridge call; rejects with PageError(value)
 *   window()          title, width, height, x, y, screen size, uri, dark, background of window "main"
 *   load(uri)         navigates window "main" and waits for the page (or the refusal)
 *   openedAddresses() addresses handed to the system's default handler so far (a recording stand-in)
 *   close()           closes the window (leaving unsaved work when the page asks) and waits for the process to end
 *   requestClose()    a user's click on the window's close button (the window manager's close request)
 *   answerDialog(...keys)  presses xdotool `keys` in the next dialog over the window; answers its title
 *   exited            promise of { code, signal }; stderr() the error stream so far
 */
export async function launchDesktop({ env = {}, waitForPage = true } = {}) {
  const home = await mkdtemp(path.join(os.tmpdir(), 'qls-desktop-'));
  const x = await startDisplay();
  const socketPath = path.join(home, 'driver.sock');
  const openedFile = path.join(home, 'opened-addresses.txt');
  await registerRecordingBrowser(home, openedFile);
  const child = spawn(desktopBinary, [], {
    env: {
      PATH: process.env.PATH,
      DISPLAY: x.display,
      HOME: home,
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CONFIG_HOME: path.join(home, 'config'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      XDG_RUNTIME_DIR: home,
      NO_AT_BRIDGE: '1',
      // No session bus, portals or virtual file systems: dialogs open at once.
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(home, 'no-session-bus')}`,
      GTK_USE_PORTAL: '0',
      GIO_USE_VFS: 'local',
      QLS_TEST_DRIVER_SOCKET: socketPath,
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  child.stdout.resume();
  const exited = once(child, 'exit').then(([code, signal]) => ({ code, signal }));
  let running = true;
  exited.then(() => { running = false; });
  const killOnExit = () => child.kill('SIGKILL');
  process.once('exit', killOnExit);

  const cleanUp = async () => {
    process.removeListener('exit', killOnExit);
    if (running) child.kill('SIGKILL');
    await exited;
    x.stop();
    // The web view's helper processes may still be finishing writes below home.
    await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  };

  const desktop = {
    home,
    display: x.display,
    exited,
    stderr: () => errors,
    async evaluate(script, { timeoutMs } = {}) {
      const answer = await driver.request('eval', { script }, timeoutMs);
      if (answer.timedOut) throw new Error(answer.error);
      if (!answer.ok) throw new PageError(answer.error);
      return answer.value;
    },
    invoke(command, payload, options) {
      return desktop.evaluate(
        `return await window.__QUORRELSTEAD_IPC__.invoke(${JSON.stringify(command)}, ${payloadSource(payload)}, ${JSON.stringify(options ?? {})});`,
      );
    },
    async window() {
      const answer = await driver.request('window');
      if (!answer.ok) throw new Error(answer.error);
      return answer.value;
    },
    /** Navigates window "main"; answers "finished" once the page has loaded, "not started" when refused. */
    async load(uri) {
      const answer = await driver.request('load', { uri });
      if (!answer.ok) throw new Error(answer.error);
      return answer.value;
    },
    /**
     * Answers the next file dialog the shell shows: `folder` is typed in front
     * of the suggested name (a save dialog) or as the path (a folder picker),
     * then confirmed; without `folder` the dialog is cancelled.
     */
    async answerFileDialog({ folder, picker = false } = {}) {
      const dialog = await nextDialog('a file dialog');
      const xdotool = (...args) => run('xdotool', args, { DISPLAY: x.display });
      await xdotool('windowfocus', '--sync', dialog);
      if (folder === undefined) {
        await xdotool('key', 'Escape');
      } else {
        if (picker) await xdotool('key', 'ctrl+l');
        else await xdotool('key', 'Home');
        await xdotool('type', '--delay', '5', picker ? folder : `${folder.replace(/\/$/, '')}/`);
        await xdotool('key', 'Return');
      }
      await waitFor(async () => !(await appWindows(x.display)).includes(dialog), { what: 'the dialog to close' });
    },
    /** Sends the window manager's close request to window "main" and returns once the shell has been sent it. */
    async requestClose() {
      await requestWindowClose(x.display, mainWindows[0]);
    },
    /** Presses `keys` (xdotool key names) in the next dialog over the window, waits for it to close, answers its title. */
    async answerDialog(...keys) {
      return answerQuestion(await nextDialog('a dialog'), ...keys);
    },
    /** A real mouse click at page coordinates (x, y) of window "main", which counts as a user gesture. */
    async click(pageX, pageY) {
      const window = await desktop.window();
      const xdotool = (...args) => run('xdotool', args, { DISPLAY: x.display });
      await xdotool('mousemove', '--sync', String(window.x + pageX), String(window.y + pageY));
      await xdotool('click', '1');
    },
    async openedAddresses() {
      const text = await readFile(openedFile, 'utf8').catch(() => '');
      return text.split('\n').filter(Boolean);
    },
    async close() {
      if (running) await driver.request('close');
      // Work the page still holds makes it ask first; a check that is done leaves without it.
      while (running) {
        const question = (await appWindows(x.display)).find((id) => !mainWindows.includes(id));
        if (question) await answerQuestion(question, 'alt+c').catch(() => undefined);
        else await new Promise((resolve) => setTimeout(resolve, 50));
      }
      const result = await exited;
      await cleanUp();
      return result;
    },
    cleanUp,
  };

  let driver;
  let mainWindows = [];
  const answerQuestion = async (dialog, ...keys) => {
    const xdotool = (...args) => run('xdotool', args, { DISPLAY: x.display });
    const title = (await xdotool('getwindowname', dialog)).trim();
    await xdotool('windowfocus', '--sync', dialog);
    await xdotool('key', ...keys);
    await waitFor(async () => !running || !(await appWindows(x.display)).includes(dialog), { what: 'the dialog to close' });
    return title;
  };
  const nextDialog = (what) =>
    waitFor(() => appWindows(x.display).then((ids) => ids.find((id) => !mainWindows.includes(id))), { what });
  if (!waitForPage) return desktop;
  try {
    const socket = await waitFor(
      () => (running ? connect(socketPath) : Promise.reject(new StopWaiting(`the shell ended early: ${errors}`))),
      { what: 'the shell test driver', timeoutMs: 60_000 },
    );
    driver = new DriverConnection(socket);
    await waitFor(
      async () => (await driver.request('eval', {
        script: "return location.protocol === 'quorrelstead:' && location.host === 'localhost' && document.readyState === 'complete';",
      })).value,
      { what: 'the page to load', timeoutMs: 60_000 },
    );
    mainWindows = await waitFor(async () => {
      const ids = await appWindows(x.display);
      return ids.length > 0 && ids;
    }, { what: 'the window on screen' });
  } catch (error) {
    await cleanUp();
    throw error;
  }
  return desktop;
}

function run(program, args, env = {}) {
  return new Promise((resolve, reject) => {
    execFile(program, args, { env: { ...process.env, ...env } }, (error, stdout) => {
      if (error) reject(error);
      else resolve(stdout);
    });
  });
}

// Visible top-level windows of the shell on `display`, by X window id.
async function appWindows(display) {
  const found = await run('xdotool', ['search', '--onlyvisible', '--class', 'quorrelstead'], { DISPLAY: display })
    .catch(() => '');
  return found.split('\n').filter(Boolean);
}

// The system's default handler for web, mail and telephone addresses becomes a
// program that only writes the address down, so nothing outside the test starts.
async function registerRecordingBrowser(home, recordFile) {
  const applications = path.join(home, 'data/applications');
  await mkdir(applications, { recursive: true });
  await mkdir(path.join(home, 'config'), { recursive: true });
  const recorder = path.join(home, 'record-address');
  await writeFile(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${recordFile}'\n`, { mode: 0o755 });
  await writeFile(
    path.join(applications, 'qls-recording-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recording browser\nExec=${recorder} %u\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;\n',
  );
  const schemes = ['http', 'https', 'mailto', 'tel'];
  await writeFile(
    path.join(home, 'config/mimeapps.list'),
    '[Default Applications]\n' + schemes.map((s) => `x-scheme-handler/${s}=qls-recording-browser.desktop\n`).join(''),
  );
}

function connect(socketPath) {
  return new Promise((resolve, reject) => {
    const socket = net.createConnection(socketPath);
    socket.once('connect', () => resolve(socket));
    socket.once('error', reject);
  });
}

function payloadSource(payload) {
  if (payload instanceof Uint8Array) return `new Uint8Array(${JSON.stringify(Array.from(payload))})`;
  return payload === undefined ? 'undefined' : JSON.stringify(payload);
}

/**
 * Starts the vault service on a free loopback port with a fresh data folder
 * (test mode). Answers { baseURL, stop() }.
 */
export async function startService({ args = [] } = {}) {
  const dataDir = await mkdtemp(path.join(os.tmpdir(), 'qls-desktop-service-'));
  const child = spawn(
    serviceBinary,
    ['--port', '0', '--test-mode', '--data-dir', dataDir, '--web-root', path.join(repoRoot, 'frontend_app/dist'), ...args],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  let output = '';
  let ended = null;
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.on('error', (error) => { ended = error.message; });
  child.on('exit', (code) => { ended = `exit code ${code}`; });
  const match = await waitFor(() => {
    if (ended) throw new StopWaiting(`${serviceBinary} ended: ${ended}`);
    return /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(output);
  }, { what: 'the service to listen', timeoutMs: 60_000 });
  return {
    baseURL: match[1],
    async stop() {
      child.kill('SIGTERM');
      await once(child, 'exit');
      await rm(dataDir, { recursive: true, force: true });
    },
  };
}

/** The service address the desktop build signs in against by default. */
export const DEFAULT_SERVICE = 'http://127.0.0.1:8787';

/**
 * Starts the service at the build's default address. Another check (of this or another build
 * folder) may hold that port for a while: keep trying until it is free.
 */
export async function startServiceAtDefaultAddress() {
  const deadline = Date.now() + 10 * 60_000;
  for (;;) {
    try {
      return await startService({ args: ['--port', new URL(DEFAULT_SERVICE).port] });
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 1000));
    }
  }
}
