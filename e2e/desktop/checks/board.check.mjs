// An evidence board in the real desktop window: created from the New menu, a card added on
// the canvas, autosaved, then found again after a reload and unlock. The page signs in against
// the build's default service address, so the service runs there (the stand-in's port 8787).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { waitFor } from '../harness.mjs';
import { KEY_WORK_MS } from '../pageSteps.mjs';
import { windowWithServiceAtDefaultAddress } from '../windowAtDefaultAddress.mjs';

const USERNAME = `board-${Date.now().toString(36)}`;
const PASSWORD = 'correct horse battery staple';

const session = windowWithServiceAtDefaultAddress();

/** Presses on the board's canvas at a point relative to it, as the mouse does. */
const pointerOnCanvas = (type, x, y) =>
  session.desktop.evaluate(`
    const canvas = document.querySelector('[data-testid="board-canvas"]');
    const box = canvas.getBoundingClientRect();
    canvas.dispatchEvent(new MouseEvent(${JSON.stringify(type)}, { bubbles: true, button: 0, clientX: box.left + ${x}, clientY: box.top + ${y} }));
    if (${JSON.stringify(type)} === 'mousedown') window.dispatchEvent(new MouseEvent('mouseup', { button: 0 }));`);

const saveLabel = () => session.desktop.evaluate("return document.querySelector('.board-save')?.textContent ?? '';");
const dialogTitle = () => session.desktop.evaluate("return document.querySelector('#board-card-title')?.value ?? null;");

test('a board is created, gets a card, autosaves, and opens the same after a reload and unlock', async () => {
  await session.steps.registerAndReachVaults(USERNAME, PASSWORD);
  await session.steps.press('New');
  await session.desktop.evaluate(
    "[...document.querySelectorAll('[role=menuitem]')].find((item) => item.textContent.startsWith('Detective board')).click();",
  );
  await waitFor(() => session.steps.exists('input[placeholder="Board name..."]'), { what: 'the new board form' });
  await session.steps.fill('input[placeholder="Board name..."]', 'Desktop dossier');
  await session.steps.press('Create board');
  await waitFor(() => session.steps.exists('[data-testid="board-canvas"]'), { what: 'the new board', timeoutMs: 60_000 });
  const boardPath = await session.steps.pathname();
  assert.match(boardPath, /^\/boards\/[^/]+$/);

  // The first card, at the middle of the fitted canvas, reads the board's name.
  const middle = await session.desktop.evaluate(
    "const box = document.querySelector('[data-testid=\"board-canvas\"]').getBoundingClientRect(); return { x: box.width / 2, y: box.height / 2 };",
  );
  await pointerOnCanvas('dblclick', middle.x, middle.y);
  await waitFor(async () => (await dialogTitle()) === 'Desktop dossier', { what: 'the first card to read the board name' });
  await session.desktop.evaluate("document.querySelector('.board-dialog footer .board-btn').click();");

  // A card with the card tool, renamed in its dialog.
  await session.steps.press('Card');
  await pointerOnCanvas('mousedown', 100, 100);
  await waitFor(async () => (await dialogTitle()) === 'New card', { what: 'the new card dialog' });
  await session.steps.fill('#board-card-title', 'Harbour witness');
  await session.desktop.evaluate("document.querySelector('.board-dialog .board-primary').click();");
  await waitFor(async () => (await saveLabel()) === 'Save', { what: 'the unsaved change' });
  await waitFor(async () => (await saveLabel()) === 'Saved', { what: 'the autosave', timeoutMs: 30_000 }).catch(async (error) => {
    const tooltip = await session.desktop.evaluate("return document.querySelector('.board-save')?.title ?? '';");
    throw new Error(`${error.message} (the save control says: ${tooltip})`);
  });

  await session.desktop.evaluate('setTimeout(() => location.reload(), 0); return true;');
  await waitFor(() => session.steps.exists('input[placeholder="Enter your passphrase"]'), { what: 'the unlock prompt', timeoutMs: 60_000 });
  assert.equal(await session.steps.pathname(), boardPath);
  await session.steps.fill('input[placeholder="Enter your passphrase"]', PASSWORD);
  await session.steps.press('Unlock');
  await waitFor(() => session.steps.exists('[data-testid="board-canvas"]'), { what: 'the board after unlocking', timeoutMs: KEY_WORK_MS });

  // The saved camera is restored, so the card is where it was made.
  await pointerOnCanvas('dblclick', 100, 100);
  await waitFor(async () => (await dialogTitle()) === 'Harbour witness', { what: 'the stored card' });
});
