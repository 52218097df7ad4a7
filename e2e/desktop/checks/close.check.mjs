// Closing the window as a user does, with the window manager's close request: the page may hold
// the window back while work is unsaved, and the user chooses to stay or to leave; nothing else
// delays the close, and a page that does not answer never keeps the window open.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { test } from 'node:test';

import { launchDesktop, waitFor } from '../harness.mjs';
import { windowWithServiceAtDefaultAddress } from '../windowAtDefaultAddress.mjs';

// The page that does not answer gets this long; a page that lets go must take far less.
const CLOSE_GRACE_MS = 3000;

const session = windowWithServiceAtDefaultAddress();

function xdotool(...args) {
  return new Promise((resolve, reject) => {
    execFile('xdotool', args, { env: { ...process.env, DISPLAY: session.desktop.display } }, (error, stdout) =>
      error ? reject(error) : resolve(stdout));
  });
}

async function addNode(key, text) {
  await xdotool('key', key, 'type', '--delay', '0', text);
  await xdotool('key', 'Return');
  await waitFor(async () => !(await session.steps.exists('.mm-edit-textarea')), { what: `${text} to be committed` });
}

const nodeTexts = () => session.desktop.evaluate("return [...document.querySelectorAll('[data-node]')].map((n) => n.textContent);");
const saveState = () => session.desktop.evaluate("return document.querySelector('button[data-state]')?.dataset.state;");

async function closesWithin(desktop, limitMs) {
  const started = Date.now();
  await desktop.requestClose();
  const ended = await Promise.race([desktop.exited, new Promise((resolve) => setTimeout(resolve, limitMs + 5000))]);
  assert.deepEqual(ended, { code: 0, signal: null }, `the program ended within ${limitMs} ms`);
  return Date.now() - started;
}

test('right after an edit the close is held by the page\'s question: staying keeps and saves the edit, leaving closes', async () => {
  const { desktop, steps } = session;
  await steps.registerAndReachVaults(`closer-${Date.now().toString(36)}`, 'correct horse battery staple');
  await steps.createFirstVault('Quillfeather plans');
  const [window] = (await xdotool('search', '--onlyvisible', '--class', 'quorrelstead')).split('\n').filter(Boolean);
  await xdotool('windowfocus', '--sync', window);

  // Closed before the autosave's second has run out.
  await addNode('Tab', 'Quokkalicious');
  await desktop.requestClose();
  assert.equal(await desktop.answerDialog('Escape'), 'Close the window?');
  assert.ok((await nodeTexts()).some((text) => text.includes('Quokkalicious')));
  await waitFor(async () => (await saveState()) === 'saved', { what: 'the kept edit to be saved', timeoutMs: 30_000 });
  assert.ok((await desktop.window()).title);

  await xdotool('windowfocus', '--sync', window);
  await addNode('Return', 'Wombatastic');
  await desktop.requestClose();
  assert.equal(await desktop.answerDialog('alt+c'), 'Close the window?');
  assert.deepEqual(await desktop.exited, { code: 0, signal: null });
});

test('with nothing pending the window closes at once and the program ends', async () => {
  const desktop = await launchDesktop();
  try {
    const elapsed = await closesWithin(desktop, CLOSE_GRACE_MS);
    assert.ok(elapsed < CLOSE_GRACE_MS / 2, `closed after ${elapsed} ms, as if the page had not answered`);
  } finally {
    await desktop.cleanUp();
  }
});

test('a page that does not answer keeps the window only for a short while', async () => {
  const desktop = await launchDesktop();
  try {
    desktop.evaluate('for (;;) {}').catch(() => undefined);
    await new Promise((resolve) => setTimeout(resolve, 200));
    await closesWithin(desktop, CLOSE_GRACE_MS);
  } finally {
    await desktop.cleanUp();
  }
});
