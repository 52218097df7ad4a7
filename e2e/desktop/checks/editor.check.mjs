// The main road in the real desktop window: register, create a vault, add a child with Tab
// and a sibling with Enter typed on the keyboard, rename, autosave, reload, unlock and find
// the same map; then exports from the editor saved through the native dialog. The page signs in against the build's default service address, so the
// service runs there (the stand-in's port 8787).
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { launchDesktop, startService, waitFor } from '../harness.mjs';

const DEFAULT_SERVICE = 'http://127.0.0.1:8787';
const USERNAME = `road-${Date.now().toString(36)}`;
const PASSWORD = 'correct horse battery staple';
const KEY_WORK_MS = 90_000;

let desktop;
let service;
// Another check may hold the default address for a while: wait for it to be free.
async function startServiceAtDefaultAddress() {
  const deadline = Date.now() + 10 * 60_000;
  for (;;) {
    try {
      return await startService({ args: ['--port', '8787'] });
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 1000));
    }
  }
}

before(async () => {
  service = await startServiceAtDefaultAddress();
  desktop = await launchDesktop();
});
after(async () => {
  try {
    await desktop?.close();
  } finally {
    await service?.stop();
  }
});

const goTo = (path) =>
  desktop.evaluate(`history.pushState(null, '', ${JSON.stringify(path)}); dispatchEvent(new PopStateEvent('popstate'));`);
const pathname = () => desktop.evaluate('return location.pathname;');
const exists = (selector) => desktop.evaluate(`return !!document.querySelector(${JSON.stringify(selector)});`);

// Types into a controlled field the way the page sees a user do it: the native setter, then an input event.
function fill(selector, value) {
  return desktop.evaluate(`
    const field = document.querySelector(${JSON.stringify(selector)});
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, ${JSON.stringify(value)});
    field.dispatchEvent(new Event('input', { bubbles: true }));`);
}

async function press(label) {
  const find = `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)})`;
  await waitFor(() => desktop.evaluate(`const b = ${find}; return !!b && !b.disabled;`), { what: `the "${label}" button` });
  await desktop.evaluate(`${find}.click();`);
}

// Real key presses and typing, sent by the X server to the shell's window.
function xdotool(...args) {
  return new Promise((resolve, reject) => {
    execFile('xdotool', args, { env: { ...process.env, DISPLAY: desktop.display } }, (error, stdout) =>
      error ? reject(error) : resolve(stdout));
  });
}

async function focusWindow() {
  const [window] = (await xdotool('search', '--onlyvisible', '--class', 'quorrelstead')).split('\n').filter(Boolean);
  await xdotool('windowfocus', '--sync', window);
}

const renaming = () => desktop.evaluate("return document.activeElement?.classList.contains('mm-edit-textarea') ?? false;");

async function addNode(key, text) {
  await xdotool('key', key);
  await waitFor(renaming, { what: `the node editor after ${key}` });
  await xdotool('type', '--delay', '20', text);
  await xdotool('key', 'Return');
  await waitFor(async () => !(await exists('.mm-edit-textarea')), { what: `${text} to be committed` });
}

const nodeTexts = () => desktop.evaluate("return [...document.querySelectorAll('[data-node]')].map((n) => n.textContent);");

test('register, create, edit with the keyboard, autosave, reload, unlock: the same map', async () => {
  assert.equal(service.baseURL, DEFAULT_SERVICE);
  // The start page redirects to /login on its own; moving on before that redirect lands would be undone by it.
  await waitFor(async () => (await desktop.evaluate('return location.pathname;')) === '/login', { what: 'the sign-in page' });
  await goTo('/register');
  await waitFor(() => exists('input[placeholder="min. 12 characters"]'), { what: 'the registration form' });
  await fill('input[placeholder="your_username"]', USERNAME);
  await fill('input[placeholder="min. 12 characters"]', PASSWORD);
  await fill('input[placeholder="••••••••••••"]', PASSWORD);
  await desktop.evaluate(`document.querySelector('input[type="checkbox"]').click();`);
  await press('Create account');
  await waitFor(async () => (await pathname()) === '/vaults', { what: 'the vault list', timeoutMs: KEY_WORK_MS });

  await press('Create your first vault');
  await waitFor(() => exists('input[placeholder="Vault name..."]'), { what: 'the new vault form' });
  await fill('input[placeholder="Vault name..."]', 'Zephyrine plans');
  await press('Create');
  await waitFor(() => exists('[data-node="root"]'), { what: 'the new map', timeoutMs: 60_000 });
  const vaultPath = await pathname();
  assert.match(vaultPath, /^\/vaults\/[^/]+$/);

  await focusWindow();
  await addNode('Tab', 'Quokkalicious');
  await addNode('Return', 'Wombatastic');
  await fill('input[aria-label="Vault title"]', 'Zephyrine renamed');
  await waitFor(
    () => desktop.evaluate(`return document.querySelector('button[data-state]')?.dataset.state === 'saved'
      && document.querySelector('input[aria-label="Vault title"]').value === 'Zephyrine renamed';`),
    { what: 'the autosave', timeoutMs: 30_000 },
  );
  // Saved means nothing is pending: the title change went with the map.
  await waitFor(async () => !(await desktop.evaluate("return [...document.querySelectorAll('button')].some((b) => b.textContent === 'Rename');")), {
    what: 'the title to be stored',
  });

  await desktop.evaluate('setTimeout(() => location.reload(), 0); return true;');
  await waitFor(() => exists('input[placeholder="Enter your passphrase"]'), { what: 'the unlock prompt', timeoutMs: 60_000 });
  assert.equal(await pathname(), vaultPath);
  await fill('input[placeholder="Enter your passphrase"]', PASSWORD);
  await press('Unlock');
  await waitFor(() => exists('[data-node="root"]'), { what: 'the map after unlocking', timeoutMs: KEY_WORK_MS });

  const texts = await nodeTexts();
  for (const word of ['Zephyrine plans', 'Quokkalicious', 'Wombatastic']) {
    assert.ok(texts.some((text) => text.includes(word)), `${word} in ${JSON.stringify(texts)}`);
  }
  assert.equal(texts.length, 3);
  assert.equal(await desktop.evaluate(`return document.querySelector('input[aria-label="Vault title"]').value;`), 'Zephyrine renamed');
});

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const { unzipSync } = createRequire(path.join(repoRoot, 'frontend_app/package.json'))('fflate');

async function exportThroughDialog(label, extension, folder) {
  await press('Export');
  await desktop.evaluate(`[...document.querySelectorAll('[role="menuitem"]')].find((b) => b.textContent === ${JSON.stringify(label)}).click();`);
  await desktop.answerFileDialog({ folder });
  const shown = await waitFor(
    // The toast of the export before may still be showing: wait for the one naming this file.
    () => desktop.evaluate(`const t = document.querySelector('.mm-shortcut-toast')?.textContent ?? '';
      return t.startsWith('Saved') && t.endsWith(${JSON.stringify(extension)}) ? t : null;`),
    { what: `the saved toast of ${label}`, timeoutMs: 30_000 },
  );
  const saved = shown.replace(/^Saved\s*—?\s*/, '');
  assert.equal(path.dirname(saved), folder);
  return { name: path.basename(saved), bytes: await readFile(saved) };
}

test('exports saved through the native dialog land whole on disk under the suggested name', async () => {
  const folder = path.join(desktop.home, 'exports');
  await mkdir(folder);

  const native = await exportThroughDialog('Quorrelstead (.qlstead)', '.qlstead', folder);
  assert.match(native.name, /^Zephyrine renamed.*\.qlstead$/);
  const texts = [];
  const walk = (node) => { texts.push(node.text); node.children.forEach(walk); };
  walk(JSON.parse(native.bytes.toString('utf8')).root);
  assert.deepEqual(texts.slice(1).sort(), ['Quokkalicious', 'Wombatastic']);

  const xmind = await exportThroughDialog('XMind (.xmind)', '.xmind', folder);
  assert.match(xmind.name, /\.xmind$/);
  const content = JSON.parse(new TextDecoder().decode(unzipSync(new Uint8Array(xmind.bytes))['content.json']));
  assert.ok(JSON.stringify(content).includes('Wombatastic'));

  const png = await exportThroughDialog('PNG image', '.png', folder);
  assert.match(png.name, /\.png$/);
  assert.deepEqual([...png.bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.equal(png.bytes.subarray(-8, -4).toString('latin1'), 'IEND');
});
