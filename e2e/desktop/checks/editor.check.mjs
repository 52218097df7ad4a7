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
import { test } from 'node:test';

import { DEFAULT_SERVICE, waitFor } from '../harness.mjs';
import { KEY_WORK_MS } from '../pageSteps.mjs';
import { windowWithServiceAtDefaultAddress } from '../windowAtDefaultAddress.mjs';

const USERNAME = `road-${Date.now().toString(36)}`;
const PASSWORD = 'correct horse battery staple';

const session = windowWithServiceAtDefaultAddress();

// Real key presses and typing, sent by the X server to the shell's window.
function xdotool(...args) {
  return new Promise((resolve, reject) => {
    execFile('xdotool', args, { env: { ...process.env, DISPLAY: session.desktop.display } }, (error, stdout) =>
      error ? reject(error) : resolve(stdout));
  });
}

async function focusWindow() {
  const [window] = (await xdotool('search', '--onlyvisible', '--class', 'quorrelstead')).split('\n').filter(Boolean);
  await xdotool('windowfocus', '--sync', window);
}

// As a fast typist: the name follows the key in one X command, with no wait for the field.
async function addNode(key, text) {
  await xdotool('key', key, 'type', '--delay', '0', text);
  await xdotool('key', 'Return');
  await waitFor(async () => !(await session.steps.exists('.mm-edit-textarea')), { what: `${text} to be committed` });
}

const nodeTexts = () => session.desktop.evaluate("return [...document.querySelectorAll('[data-node]')].map((n) => n.textContent);");

test('register, create, edit with the keyboard, autosave, reload, unlock: the same map', async () => {
  assert.equal(session.service.baseURL, DEFAULT_SERVICE);
  await session.steps.registerAndReachVaults(USERNAME, PASSWORD);
  await session.steps.createFirstVault('Zephyrine plans');
  const vaultPath = await session.steps.pathname();
  assert.match(vaultPath, /^\/vaults\/[^/]+$/);

  await focusWindow();
  await addNode('Tab', 'Quokkalicious');
  await addNode('Return', 'Wombatastic');
  await session.steps.fill('input[aria-label="Vault title"]', 'Zephyrine renamed');
  await waitFor(
    () => session.desktop.evaluate(`return document.querySelector('button[data-state]')?.dataset.state === 'saved'
      && document.querySelector('input[aria-label="Vault title"]').value === 'Zephyrine renamed';`),
    { what: 'the autosave', timeoutMs: 30_000 },
  );
  // Saved means nothing is pending: the title change went with the map.
  await waitFor(async () => !(await session.desktop.evaluate("return [...document.querySelectorAll('button')].some((b) => b.textContent === 'Rename');")), {
    what: 'the title to be stored',
  });

  await session.desktop.evaluate('setTimeout(() => location.reload(), 0); return true;');
  await waitFor(() => session.steps.exists('input[placeholder="Enter your passphrase"]'), { what: 'the unlock prompt', timeoutMs: 60_000 });
  assert.equal(await session.steps.pathname(), vaultPath);
  await session.steps.fill('input[placeholder="Enter your passphrase"]', PASSWORD);
  await session.steps.press('Unlock');
  await waitFor(() => session.steps.exists('[data-node="root"]'), { what: 'the map after unlocking', timeoutMs: KEY_WORK_MS });

  const texts = await nodeTexts();
  for (const word of ['Zephyrine plans', 'Quokkalicious', 'Wombatastic']) {
    assert.ok(texts.some((text) => text.includes(word)), `${word} in ${JSON.stringify(texts)}`);
  }
  assert.equal(texts.length, 3);
  assert.equal(await session.desktop.evaluate(`return document.querySelector('input[aria-label="Vault title"]').value;`), 'Zephyrine renamed');
});

// The window's engine draws date-time fields that take no keys: the dialog asks for typed dates there.
test('dates typed right after D are stored on the node', async () => {
  await focusWindow();
  await session.desktop.evaluate(`document.querySelector('[data-node="root"]').dispatchEvent(new MouseEvent('click', { bubbles: true }));`);
  await xdotool('key', 'd', 'type', '--delay', '0', '2027-01-15 09:30');
  await xdotool('key', 'Tab', 'type', '--delay', '0', '2027-01-16');
  // X delivers the keys a little after xdotool returns: save once the last one has landed.
  await waitFor(() => session.desktop.evaluate(`return document.querySelectorAll('.mm-date-dialog input')[1]?.value === '2027-01-16';`), {
    what: 'the end date typed',
  }).catch(async (error) => {
    const fields = await session.desktop.evaluate(`return [...document.querySelectorAll('.mm-date-dialog input')].map((f) => f.type + ':' + f.value);`);
    throw new Error(`${error.message} (the date fields hold ${JSON.stringify(fields)})`);
  });
  await session.desktop.evaluate(`[...document.querySelectorAll('.mm-date-dialog button')].find((b) => b.textContent === 'Save').click();`);
  await waitFor(
    () => session.desktop.evaluate(`return document.querySelector('[data-node="root"]').textContent.includes('09:30');`),
    { what: 'the start date on the node' },
  );
});

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const { unzipSync } = createRequire(path.join(repoRoot, 'frontend_app/package.json'))('fflate');

async function exportThroughDialog(label, extension, folder) {
  await session.steps.press('Export');
  await session.desktop.evaluate(`[...document.querySelectorAll('[role="menuitem"]')].find((b) => b.textContent === ${JSON.stringify(label)}).click();`);
  await session.desktop.answerFileDialog({ folder });
  const shown = await waitFor(
    // The toast of the export before may still be showing: wait for the one naming this file.
    () => session.desktop.evaluate(`const t = document.querySelector('.mm-shortcut-toast')?.textContent ?? '';
      return t.startsWith('Saved') && t.endsWith(${JSON.stringify(extension)}) ? t : null;`),
    { what: `the saved toast of ${label}`, timeoutMs: 30_000 },
  );
  const saved = shown.replace(/^Saved\s*—?\s*/, '');
  assert.equal(path.dirname(saved), folder);
  return { name: path.basename(saved), bytes: await readFile(saved) };
}

test('exports saved through the native dialog land whole on disk under the suggested name', async () => {
  const folder = path.join(session.desktop.home, 'exports');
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
