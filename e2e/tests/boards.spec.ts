import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import type { Page, Request } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { createFirstVault } from '../fixtures/vault';
import { onePagePdf, tinyPng } from '../fixtures/boardFiles';
import { callService, previewFiles } from '../fixtures/vaultPreviews';

const PASSPHRASE = 'correct horse battery staple';
// Argon2id runs on the page's thread: registration and unlock take seconds on a busy machine.
const KEY_WORK_TIMEOUT = 90_000;

test.describe.configure({ timeout: 240_000 });
// Faults are injected with page.route, which a service worker would bypass.
test.use({ viewport: { width: 1400, height: 900 }, serviceWorkers: 'block' });

async function unlock(page: Page): Promise<void> {
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
}

async function createBoard(page: Page, name: string): Promise<string> {
  await page.getByRole('button', { name: 'New' }).click();
  await page.getByRole('menuitem', { name: /Detective board/ }).click();
  await page.getByPlaceholder('Board name...').fill(name);
  await page.getByRole('button', { name: 'Create board' }).click();
  await expect(page).toHaveURL(/\/boards\/[^/?]+$/);
  await expect(page.getByTestId('board-canvas')).toBeVisible();
  return decodeURIComponent(new URL(page.url()).pathname.split('/').pop()!);
}

/** Screen positions of world points, for a camera that zoomed out from the fitted first card. */
async function worldToScreen(page: Page, zoom: number) {
  const box = (await page.getByTestId('board-canvas').boundingBox())!;
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  // The first card (0, -40)–(240, 120) is fitted with its centre (120, 40) on the canvas centre.
  return (wx: number, wy: number) => ({ x: cx + (wx - 120) * zoom, y: cy + (wy - 40) * zoom });
}

const saveControl = (page: Page) => page.locator('.board-save');
const dialog = (page: Page) => page.locator('.board-dialog');

async function filesUnder(dir: string): Promise<string[]> {
  const entries = await readdir(dir, { withFileTypes: true, recursive: true });
  return entries.filter((entry) => entry.isFile()).map((entry) => path.join(entry.parentPath, entry.name));
}

function boardWrites(page: Page, id: string) {
  // `at` is when the browser sent the request, on the page's clock.
  const writes: { kind: 'record' | 'blob'; at: () => number }[] = [];
  const record = `/api/mindmaps/${encodeURIComponent(id)}`;
  page.on('request', (request: Request) => {
    const url = new URL(request.url());
    if (request.method() === 'PUT' && url.pathname === record) writes.push({ kind: 'record', at: () => request.timing().startTime });
    if (request.method() === 'POST' && url.pathname === `${record}/upload`) writes.push({ kind: 'blob', at: () => request.timing().startTime });
  });
  return writes;
}

test('main road: a detective board with a card, a photo, a PDF and a string is stored sealed and opens again the same', async ({ page, service }) => {
  await registerNewAccount(page, 'board', PASSPHRASE);
  const labelAnswer = page.waitForResponse((r) => r.request().method() === 'GET' && /\/api\/mindmaps\/[^/]+$/.test(new URL(r.url()).pathname));
  const id = await createBoard(page, 'Quokka case');
  expect((await (await labelAnswer).json()).vault_labels).toEqual(['__board__']);
  const writes = boardWrites(page, id);

  // Zoom out from the fitted first card (zoom 2) by one pixel-mode wheel turn of 400.
  const box = (await page.getByTestId('board-canvas').boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel(0, 400);
  const zoom = 2 * Math.exp(-400 / 600);
  await expect(page.locator('.board-zoom')).toHaveText(`${Math.round(zoom * 100)}%`);
  // The zoom spring settles within a second.
  await page.waitForTimeout(1500);
  const at = await worldToScreen(page, zoom);

  // The first card reads the board's name.
  await page.mouse.dblclick(at(120, 40).x, at(120, 40).y);
  await expect(dialog(page).getByLabel('Title')).toHaveValue('Quokka case');
  await expect(dialog(page).getByLabel('Notes')).toHaveValue('Start adding evidence…');
  await dialog(page).getByRole('button', { name: 'Cancel' }).click();

  // A card with the card tool: its dialog opens with the title focused.
  await page.getByRole('button', { name: 'Card', exact: true }).click();
  await page.mouse.click(at(-280, 40).x, at(-280, 40).y);
  await page.keyboard.press('Control+A');
  await page.keyboard.type('Suspect Wombat');
  await dialog(page).getByRole('button', { name: 'Save' }).click();

  // A photo and a PDF through their choosers; the PDF shows its first page.
  let chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Image', exact: true }).click();
  await page.mouse.click(at(500, 40).x, at(500, 40).y);
  await (await chooser).setFiles({ name: 'harbour-photo.png', mimeType: 'image/png', buffer: tinyPng() });
  await expect(dialog(page).getByText('Edit image card')).toBeVisible();
  await expect(dialog(page).getByLabel('Label')).toHaveValue('harbour-photo');
  await dialog(page).getByRole('button', { name: 'Cancel' }).click();

  chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'PDF', exact: true }).click();
  await page.mouse.click(at(300, 316).x, at(300, 316).y);
  await (await chooser).setFiles({ name: 'ledger.pdf', mimeType: 'application/pdf', buffer: onePagePdf('Zorblax ledger') });
  await expect(dialog(page).getByAltText('PDF preview')).toBeVisible();
  await expect(dialog(page).getByLabel('Label')).toHaveValue('ledger');
  await dialog(page).getByRole('button', { name: 'Cancel' }).click();

  // A string from the first card to the suspect.
  await page.keyboard.press('e');
  await page.mouse.click(at(120, 40).x, at(120, 40).y);
  await page.mouse.click(at(-280, 40).x, at(-280, 40).y);

  // Back to the select tool; move the suspect down by 100 world units, then edit its notes.
  await page.keyboard.press('v');
  await page.mouse.move(at(-280, 40).x, at(-280, 40).y);
  await page.mouse.down();
  await page.mouse.move(at(-280, 90).x, at(-280, 90).y, { steps: 4 });
  await page.mouse.move(at(-280, 140).x, at(-280, 140).y, { steps: 4 });
  await page.mouse.up();
  await page.mouse.dblclick(at(-280, 140).x, at(-280, 140).y);
  await expect(dialog(page).getByLabel('Title')).toHaveValue('Suspect Wombat');
  await dialog(page).getByLabel('Notes').click();
  await page.keyboard.type('Seen at the harbour');
  writes.length = 0;
  // After the save, a capture of the canvas is sealed as the board's dark preview.
  const previewInit = page.waitForRequest((r) => r.url().endsWith('/attachments/init') && (r.postData() ?? '').includes('"vault_preview"'));
  // The last edit is the dialog's Save, timed in the page: a clock started after click() returns
  // starts late by however long the test runner took to hear back.
  await page.evaluate(() => document.addEventListener('click', () => ((window as unknown as { lastEdit: number }).lastEdit = Date.now()), { capture: true, once: true }));
  await dialog(page).getByRole('button', { name: 'Save' }).click();
  await expect(saveControl(page)).toHaveText('Save');
  await expect(saveControl(page)).toHaveText('Saved', { timeout: 15_000 });
  expect(writes.map((w) => w.kind)).toEqual(['record', 'blob']);
  const lastEdit = await page.evaluate(() => (window as unknown as { lastEdit: number }).lastEdit);
  expect(writes[0]!.at() - lastEdit).toBeGreaterThanOrEqual(1900);
  const preview = (await previewInit).postDataJSON();
  expect(preview).toMatchObject({ name: '__vault_preview_dark.webp', content_type: 'image/webp' });
  expect(preview.encryption_meta).toMatchObject({ preview_theme: 'dark', node_count: 4, note_count: 0, attachment_count: 1 });

  // Reload and unlock: the same board, item for item, at the same camera.
  await page.reload();
  await unlock(page);
  await expect(page.getByTestId('board-canvas')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await expect(page.locator('.board-zoom')).toHaveText(`${Math.round(zoom * 100)}%`);
  const again = await worldToScreen(page, zoom);
  const opens = async (wx: number, wy: number, check: () => Promise<void>) => {
    await page.mouse.dblclick(again(wx, wy).x, again(wx, wy).y);
    await check();
    await dialog(page).getByRole('button', { name: 'Cancel' }).click();
  };
  await opens(120, 40, () => expect(dialog(page).getByLabel('Title')).toHaveValue('Quokka case'));
  await opens(-280, 140, async () => {
    await expect(dialog(page).getByLabel('Title')).toHaveValue('Suspect Wombat');
    await expect(dialog(page).getByLabel('Notes')).toHaveValue('Seen at the harbour');
  });
  await opens(500, 40, async () => {
    await expect(dialog(page).getByLabel('Label')).toHaveValue('harbour-photo');
    await expect.poll(() => dialog(page).locator('img.board-preview').evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(2);
  });
  await opens(300, 316, () => expect(dialog(page).getByAltText('PDF preview')).toBeVisible());
  // The string's label point lies midway between the two pins, lowered by its sag.
  const a = { x: 120, y: -35 };
  const b = { x: -280, y: 65 };
  const sag = Math.min(0.18 * Math.hypot(b.x - a.x, b.y - a.y), 55);
  const mid = again((a.x + b.x) / 2, (a.y + b.y) / 2 + 0.55 * sag);
  await page.mouse.click(mid.x, mid.y, { button: 'right' });
  await expect(page.getByRole('menuitem', { name: 'Edit connection…' })).toBeVisible();

  // Every byte the service stored is sealed: no text, no picture signature, no PDF.
  for (const file of await filesUnder(service.dataDir)) {
    const bytes = await readFile(file);
    for (const word of ['Quokka case', 'Suspect Wombat', 'Seen at the harbour', 'Zorblax', '%PDF-', '\u0089PNG']) {
      expect(bytes.includes(Buffer.from(word, 'latin1')), `${word} in ${path.relative(service.dataDir, file)}`).toBe(false);
    }
  }
});

test('a board whose content is missing starts with its name and a notice, and nothing is stored until a change', async ({ page }) => {
  await registerNewAccount(page, 'boardmiss', PASSPHRASE);
  const id = await createBoard(page, 'Vanished dossier');
  await page.route(`**/api/mindmaps/${encodeURIComponent(id)}/blob`, (route) => route.fulfill({ status: 404, contentType: 'application/json', body: '{"error":"not found"}' }));
  const writes = boardWrites(page, id);
  await page.reload();
  await unlock(page);
  await expect(saveControl(page)).toHaveText('Board content not found in storage — starting with empty board.', { timeout: KEY_WORK_TIMEOUT });
  await page.waitForTimeout(3000);
  expect(writes).toEqual([]);
  const box = (await page.getByTestId('board-canvas').boundingBox())!;
  await page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
  await expect(dialog(page).getByLabel('Title')).toHaveValue('Vanished dossier');
  await dialog(page).getByRole('button', { name: 'Cancel' }).click();
});

test('a passing storage error on load keeps the stored board: the error and Retry show, and nothing is saved', async ({ page }) => {
  await registerNewAccount(page, 'boardfail', PASSPHRASE);
  const id = await createBoard(page, 'Kept case');
  const box = (await page.getByTestId('board-canvas').boundingBox())!;
  await page.keyboard.press('c');
  await page.mouse.click(box.x + 100, box.y + 100);
  await page.keyboard.press('Control+A');
  await page.keyboard.type('Keep me');
  await dialog(page).getByRole('button', { name: 'Save' }).click();
  await page.keyboard.press('Control+s');
  await expect(saveControl(page)).toHaveText('Saved', { timeout: 15_000 });

  const blob = `**/api/mindmaps/${encodeURIComponent(id)}/blob`;
  await page.route(blob, (route) => route.fulfill({ status: 500, contentType: 'application/json', body: '{"error":"storage error"}' }));
  const writes = boardWrites(page, id);
  await page.reload();
  await unlock(page);
  await expect(page.getByText('storage error')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await expect(page.getByRole('button', { name: 'Retry' })).toBeVisible();
  await page.waitForTimeout(2500);
  expect(writes).toEqual([]);

  await page.unroute(blob);
  await page.getByRole('button', { name: 'Retry' }).click();
  await expect(saveControl(page)).toHaveText('Saved');
  await page.mouse.dblclick(box.x + 100, box.y + 100);
  await expect(dialog(page).getByLabel('Title')).toHaveValue('Keep me');
});

test('a map never opens as a board, and a board never as a map', async ({ page }) => {
  await registerNewAccount(page, 'boardmap', PASSPHRASE);
  const mapId = await createFirstVault(page, 'Plain map');
  await page.getByRole('button', { name: 'Back', exact: true }).click();
  await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible();
  const boardId = await createBoard(page, 'Real board');

  await page.evaluate((path) => {
    history.pushState(null, '', path);
    dispatchEvent(new PopStateEvent('popstate'));
  }, `/boards/${encodeURIComponent(mapId)}`);
  await expect(page).toHaveURL(new RegExp(`/vaults/${mapId}$`));
  await expect(page.locator('[data-node="root"]')).toBeVisible();

  await page.evaluate((path) => {
    history.pushState(null, '', path);
    dispatchEvent(new PopStateEvent('popstate'));
  }, `/vaults/${encodeURIComponent(boardId)}`);
  await expect(page).toHaveURL(new RegExp(`/boards/${boardId}$`));
  await expect(page.getByTestId('board-canvas')).toBeVisible();
});

test('a change made while a slow save runs is stored by the save that follows', async ({ page }) => {
  await registerNewAccount(page, 'boardslow', PASSPHRASE);
  const id = await createBoard(page, 'Slow harbour');
  const upload = `**/api/mindmaps/${encodeURIComponent(id)}/upload`;
  let delayed = false;
  await page.route(upload, async (route) => {
    if (!delayed) {
      delayed = true;
      await new Promise((resolve) => setTimeout(resolve, 3000));
    }
    await route.continue();
  });
  const box = (await page.getByTestId('board-canvas').boundingBox())!;
  const addCard = async (x: number, title: string) => {
    await page.getByRole('button', { name: 'Card', exact: true }).click();
    await page.mouse.click(box.x + x, box.y + 100);
    await page.keyboard.press('Control+A');
    await page.keyboard.type(title);
    await dialog(page).getByRole('button', { name: 'Save' }).click();
  };
  await addCard(100, 'First clue');
  await page.keyboard.press('Control+s');
  await expect(saveControl(page)).toHaveText('Saving…');
  await addCard(box.width - 100, 'Second clue');
  await expect(saveControl(page)).toHaveText('Saved', { timeout: 20_000 });
  await expect(saveControl(page)).toBeDisabled();

  await page.unroute(upload);
  await page.reload();
  await unlock(page);
  await expect(page.getByTestId('board-canvas')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await page.mouse.dblclick(box.x + box.width - 100, box.y + 100);
  await expect(dialog(page).getByLabel('Title')).toHaveValue('Second clue');
});

test('each save makes the canvas the board\'s only sealed preview, which its vault card shows; a refused preview leaves the save done', async ({ page, request }) => {
  await registerNewAccount(page, 'boardpv', PASSPHRASE);
  const id = await createBoard(page, 'Pictured dossier');
  const box = (await page.getByTestId('board-canvas').boundingBox())!;
  const addCardAndSave = async (x: number, title: string) => {
    await page.keyboard.press('c');
    await page.mouse.click(box.x + x, box.y + 100);
    await page.keyboard.press('Control+A');
    await page.keyboard.type(title);
    await dialog(page).getByRole('button', { name: 'Save' }).click();
    await page.keyboard.press('Control+s');
    await expect(saveControl(page)).toHaveText('Saved', { timeout: 20_000 });
  };
  const availablePreviews = async () => (await previewFiles(page, id)).filter((file) => file.status === 'available');
  const previewCounts = async () => (await availablePreviews()).map((file) => [file.name, file.encryption_meta.node_count]);

  await addCardAndSave(100, 'First witness');
  await expect.poll(previewCounts, { timeout: 30_000 }).toEqual([['__vault_preview_dark.webp', 2]]);
  const first = (await availablePreviews())[0]!;
  await addCardAndSave(box.width - 100, 'Second witness');
  // The second save's picture replaces the first one's.
  await expect.poll(previewCounts, { timeout: 30_000 }).toEqual([['__vault_preview_dark.webp', 3]]);
  const second = (await availablePreviews())[0]!;
  expect(second.id).not.toBe(first.id);
  expect(second.encryption_meta).toMatchObject({ format: 'quillmoss-attachment-v1', quillmoss_role: 'vault_preview', preview_theme: 'dark', note_count: 0, attachment_count: 0 });
  const { download_url: url } = await callService<{ download_url: string }>(page, `/api/mindmaps/${encodeURIComponent(id)}/attachments/${encodeURIComponent(second.id)}/download`);
  const head = await page.evaluate(async (url) => new TextDecoder('latin1').decode(new Uint8Array(await (await fetch(url)).arrayBuffer()).slice(0, 12)), url);
  expect(head.startsWith('RIFF')).toBe(false);

  // The storage refuses the next picture: the board is saved all the same, and the last picture stays.
  const fault = { method: 'PUT', path: '/storage/*', status: 500, error: 'storage error', times: -1 };
  expect((await request.post('/__test/faults', { data: fault })).ok()).toBe(true);
  try {
    const refused = page.waitForResponse((response) => response.request().method() === 'PUT' && response.url().includes('/storage/'));
    await addCardAndSave(box.width / 2, 'Third witness');
    expect((await refused).status()).toBe(500);
    await expect(saveControl(page)).not.toHaveClass(/error/);
  } finally {
    await request.delete('/__test/faults');
  }
  expect((await availablePreviews()).map((file) => file.id)).toEqual([second.id]);

  await page.getByTitle('Back to lobby').click();
  const picture = page.locator('[data-vault-id]').filter({ hasText: 'Pictured dossier' }).getByRole('img', { name: 'Preview of Pictured dossier' });
  await expect(picture).toBeVisible({ timeout: 30_000 });
  await expect.poll(() => picture.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBeGreaterThan(100);
});
