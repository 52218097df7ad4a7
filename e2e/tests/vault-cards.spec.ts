import type { Locator, Page } from '@playwright/test';
import { registerNewAccount } from '../fixtures/account';
import { waitForAllSaved } from '../fixtures/mapEditing';
import { expect, test } from '../fixtures/service';
import { createFirstVault } from '../fixtures/vault';
import { callService, previewFiles, waitForPreviews } from '../fixtures/vaultPreviews';

const PASSPHRASE = 'correct horse battery staple';
const KEY_WORK_TIMEOUT = 90_000;

test.describe.configure({ timeout: 180_000 });

const cards = (page: Page) => page.locator('[data-vault-id]');
const card = (page: Page, title: string) => cards(page).filter({ hasText: title });

/** The first bytes the service stores for a file, fetched as the page would. */
async function storedHead(page: Page, vaultId: string, fileId: string): Promise<number[]> {
  const { download_url: url } = await callService<{ download_url: string }>(page, `/api/mindmaps/${encodeURIComponent(vaultId)}/attachments/${encodeURIComponent(fileId)}/download`);
  return page.evaluate(async (url) => [...new Uint8Array(await (await fetch(url)).arrayBuffer()).slice(0, 12)], url);
}

/** Adds a child of the selected node, typing its text straight after the key. */
async function addChild(page: Page, text: string): Promise<void> {
  await page.keyboard.press('Tab');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

/**
 * Whether any of the element lies on the screen. Drawn is not enough: the list draws what lies
 * half a screen ahead, so a card can be drawn while still below the view.
 */
async function onScreen(element: Locator): Promise<boolean> {
  if ((await element.count()) === 0) return false;
  return element.evaluate((node) => {
    const box = node.getBoundingClientRect();
    return box.bottom > 0 && box.top < window.innerHeight;
  });
}

/** Turns the wheel down until the element is on the screen. */
async function wheelUntilOnScreen(page: Page, element: Locator): Promise<void> {
  for (let turn = 0; turn < 200 && !(await onScreen(element)); turn += 1) await page.mouse.wheel(0, 1500);
}

async function backToList(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Back' }).click();
  await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible();
}

async function reloadAndUnlock(page: Page): Promise<void> {
  await page.reload();
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
  await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible();
  await expect(page.getByText('Loading vaults...')).toHaveCount(0, { timeout: KEY_WORK_TIMEOUT });
}

async function useTheme(page: Page, mode: 'dark' | 'light'): Promise<void> {
  await page.evaluate((mode) => {
    const stored = JSON.parse(localStorage.getItem('quorrelstead-theme') ?? '{"state":{},"version":0}');
    stored.state.mode = mode;
    localStorage.setItem('quorrelstead-theme', JSON.stringify(stored));
  }, mode);
  await reloadAndUnlock(page);
}

const WEBP = [0x52, 0x49, 0x46, 0x46];
const PNG = [0x89, 0x50, 0x4e, 0x47];

test('saves leave one sealed preview per theme, the card shows it, and the light theme tells how to get one', async ({ page }) => {
  await registerNewAccount(page, 'pv', PASSPHRASE);
  const id = await createFirstVault(page, 'Harbour plan');
  await addChild(page, 'Moorings');
  await waitForAllSaved(page);
  await addChild(page, 'Cranes');
  await waitForAllSaved(page);

  // Both saves upload pictures; the second, of three nodes, removes the first one's once both of
  // its own are up, so the older ones may still be listed for a moment.
  await waitForPreviews(page, id, 3);
  await expect.poll(async () => (await previewFiles(page, id)).length, { timeout: 15_000 }).toBe(2);
  const files = await previewFiles(page, id);
  expect(files).toHaveLength(2);
  for (const file of files) {
    expect(file.encryption_meta).toMatchObject({ format: 'quillmoss-attachment-v1', quillmoss_role: 'vault_preview', preview_theme: file.name.includes('dark') ? 'dark' : 'light' });
    const head = await storedHead(page, id, file.id);
    expect(head.slice(0, 4)).not.toEqual(WEBP);
    expect(head.slice(0, 4)).not.toEqual(PNG);
  }

  // The service holds the pictures; this browser keeps no rendering of the map.
  expect(await page.evaluate(() => localStorage.getItem('quillmoss-vault-preview-cache-v4'))).toBeNull();

  await backToList(page);
  const picture = card(page, 'Harbour plan').getByRole('img', { name: 'Preview of Harbour plan' });
  await expect(picture).toBeVisible();
  await expect.poll(() => picture.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(640);
  await expect(card(page, 'Harbour plan')).toContainText('3 nodes');

  // A table row draws a small copy of the picture, not the whole picture scaled down per row.
  await page.getByTitle('Table view').click();
  const thumbnail = page.locator(`[role="row"][data-vault-id="${id}"] img`);
  await expect.poll(() => thumbnail.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(160);
  await page.getByTitle('Grid view').click();

  // Without a light picture, the light theme shows how to make one.
  const light = files.find((file) => file.encryption_meta.preview_theme === 'light')!;
  await callService(page, `/api/mindmaps/${encodeURIComponent(id)}/attachments/${encodeURIComponent(light.id)}`, 'DELETE');
  await useTheme(page, 'light');
  await expect(card(page, 'Harbour plan')).toContainText('Open and save this vault to create its encrypted screenshot preview.');
  await expect(card(page, 'Harbour plan')).toContainText('Open to preview');
  await expect(card(page, 'Harbour plan').getByRole('img')).toHaveCount(0);
});

test('a card already on screen shows the picture of a save that finished uploading after the user left the editor', async ({ page }) => {
  await registerNewAccount(page, 'pvlate', PASSPHRASE);
  await createFirstVault(page, 'Late harbour');
  // Preview files are registered slowly, so the list asks for them before they are up.
  await page.route('**/api/mindmaps/*/attachments', async (route) => {
    if (route.request().method() === 'POST') await new Promise((resolve) => setTimeout(resolve, 2_000));
    await route.continue();
  });
  // Back at once: the save and its pictures finish while the list is already open.
  await addChild(page, 'Tugboats');
  await backToList(page);

  const picture = card(page, 'Late harbour').getByRole('img', { name: 'Preview of Late harbour' });
  await expect(picture).toBeVisible({ timeout: 30_000 });
  await expect(card(page, 'Late harbour')).toContainText('2 nodes');
  await expect(card(page, 'Late harbour')).not.toContainText('Open and save this vault');
});

test('a preview upload the storage refuses leaves the save a success', async ({ page, request }) => {
  await registerNewAccount(page, 'pvf', PASSPHRASE);
  const id = await createFirstVault(page, 'Refused pictures');
  const fault = { method: 'PUT', path: '/storage/*', status: 500, error: 'storage error', times: -1 };
  expect((await request.post('/__test/faults', { data: fault })).ok()).toBe(true);
  try {
    const refused = page.waitForResponse((response) => response.request().method() === 'PUT' && response.url().includes('/storage/'));
    await addChild(page, 'Still stored');
    expect((await refused).status()).toBe(500);
    await waitForAllSaved(page);
    await expect(page.getByText('Save failed')).toHaveCount(0);
  } finally {
    await request.delete('/__test/faults');
  }
  // The upload stopped at its first failure: no picture became available.
  expect((await previewFiles(page, id)).filter((file) => file.status === 'available')).toEqual([]);
  await page.reload();
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
  await expect(page.locator('[data-node="root"]')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await expect(page.locator('[data-node]')).toHaveCount(2);
});

test('card settings send only what changed: max versions 0 is 1, a cleared note is empty, labels are one lower-case word', async ({ page }) => {
  await registerNewAccount(page, 'cs', PASSPHRASE);
  await createFirstVault(page, 'Orchard');
  await backToList(page);
  const orchard = card(page, 'Orchard');

  const note = orchard.getByPlaceholder('Optional note for this vault');
  await note.fill('Prune in March');
  await orchard.getByPlaceholder('Add label…').fill('Urgent');
  await page.keyboard.press('Enter');
  await orchard.getByPlaceholder('Add label…').fill('URGENT ');
  await page.keyboard.press('Enter');
  await expect(orchard.getByText('Unsaved settings')).toBeVisible();
  await orchard.getByTitle('Save settings').click();
  await expect(orchard.getByText('Unsaved settings')).toHaveCount(0);
  await expect(orchard.getByText('urgent', { exact: true })).toHaveCount(1);

  const sent: Array<Record<string, unknown>> = [];
  page.on('request', (request) => {
    if (request.method() === 'PUT' && request.url().endsWith('/meta')) sent.push(request.postDataJSON());
  });
  await orchard.getByRole('spinbutton').fill('0');
  await note.fill('');
  await note.blur();
  await orchard.getByTitle('Save settings').click();
  await expect(orchard.getByText('Unsaved settings')).toHaveCount(0);
  expect(sent).toEqual([{ vault_note_encrypted: '', max_versions: 1 }]);
  await expect(orchard).toContainText('max kept 1');

  // What the service now holds comes back after a reload.
  await reloadAndUnlock(page);
  await expect(card(page, 'Orchard').getByRole('spinbutton')).toHaveValue('1');
  await expect(card(page, 'Orchard').getByPlaceholder('Optional note for this vault')).toHaveValue('');
  await expect(card(page, 'Orchard').getByText('urgent', { exact: true })).toHaveCount(1);
  await expect(card(page, 'Orchard').getByText('Unsaved settings')).toHaveCount(0);
});

/** `count` more vaults titled as `sourceId`'s, made through the service with that vault's sealed title and keys. */
async function copyVault(page: Page, sourceId: string, count: number): Promise<void> {
  await page.evaluate(
    async ({ sourceId, count }) => {
      const token = JSON.parse(localStorage.getItem('quorrelstead-auth')!).state.accessToken as string;
      const headers = { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' };
      const source = await (await fetch(`/api/mindmaps/${encodeURIComponent(sourceId)}`, { headers })).json();
      const body = JSON.stringify({
        title_encrypted: source.title_encrypted,
        eph_classical_public: source.eph_classical_public,
        eph_pq_ciphertext: source.eph_pq_ciphertext,
        wrapped_dek: source.wrapped_dek,
      });
      for (let made = 0; made < count; made += 10) {
        await Promise.all(Array.from({ length: Math.min(10, count - made) }, () => fetch('/api/mindmaps', { method: 'POST', headers, body })));
      }
    },
    { sourceId, count },
  );
}

test('on a phone a card whose settings the service refuses says so where its Save button is', async ({ page, request }) => {
  await registerNewAccount(page, 'cf', PASSPHRASE);
  const orchardId = await createFirstVault(page, 'Orchard');
  // Two newer copies go first in the list, so the original's card lies a few screens down.
  await copyVault(page, orchardId, 2);
  await backToList(page);
  await expect(cards(page)).toHaveCount(3);
  await page.setViewportSize({ width: 375, height: 740 });
  const last = page.locator(`[data-vault-id="${orchardId}"]`);
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  await expect(last).toBeInViewport();
  await last.getByPlaceholder('Optional note for this vault').fill('Graft in April');
  await last.getByPlaceholder('Optional note for this vault').blur();
  expect((await request.post('/__test/faults', { data: { method: 'PUT', path: '/api/mindmaps/*/meta', status: 503, error: 'Settings are resting', times: 1 } })).ok()).toBe(true);
  await last.getByTitle('Save settings').click();
  await expect(page.getByRole('alert').filter({ hasText: 'Settings are resting' })).toBeInViewport();
  await expect(last.getByText('Unsaved settings')).toBeVisible();
});

test('a long list draws only the cards near the screen; the wheel reaches a card far down, with its picture, and opens it', async ({ page }) => {
  await registerNewAccount(page, 'll', PASSPHRASE);
  const fillerId = await createFirstVault(page, 'Filler');
  await backToList(page);
  await page.getByRole('button', { name: 'New' }).click();
  await page.getByRole('menuitem', { name: /Mind map/ }).click();
  await page.getByPlaceholder('Vault name...').fill('Lighthouse');
  await page.getByPlaceholder('Vault name...').press('Enter');
  await expect(page.locator('[data-node="root"]')).toBeVisible();
  const lighthouseId = decodeURIComponent(new URL(page.url()).pathname.split('/').pop()!);
  await addChild(page, 'Lamp room');
  await waitForAllSaved(page);
  await waitForPreviews(page, lighthouseId, 2);
  // The copies are newer, so the list shows them first and the lighthouse after 150 of them.
  await copyVault(page, fillerId, 150);
  await backToList(page);
  await expect(page.getByText('152 vaults')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });

  const drawn = await cards(page).count();
  expect(drawn).toBeGreaterThan(0);
  expect(drawn).toBeLessThan(40);
  const lighthouse = card(page, 'Lighthouse');
  await wheelUntilOnScreen(page, lighthouse);
  await expect(lighthouse).toBeInViewport();
  expect(await cards(page).count()).toBeLessThan(40);
  await expect(lighthouse.getByRole('img', { name: 'Preview of Lighthouse' })).toBeVisible();
  await expect(lighthouse).toContainText('2 nodes');

  // Typed straight after the wheel brought the card in, while the cards around it are still being
  // drawn and measured: no key is lost, and a little more wheel leaves the half-typed note alone.
  await lighthouse.getByPlaceholder('Optional note for this vault').click();
  await page.keyboard.type('Beam turns at dusk');
  await lighthouse.getByLabel('Add label').click();
  await page.keyboard.type('Coast');
  await page.keyboard.press('Enter');
  await page.mouse.wheel(0, 200);
  await page.mouse.wheel(0, -200);
  await expect(lighthouse.getByPlaceholder('Optional note for this vault')).toHaveValue('Beam turns at dusk');
  await expect(lighthouse.getByText('coast', { exact: true })).toBeVisible();
  await expect(lighthouse.getByText('Unsaved settings')).toBeVisible();
  await lighthouse.getByRole('button', { name: /^Lighthouse/ }).click();
  await expect(page).toHaveURL(new RegExp(`/vaults/${lighthouseId}$`));
  await expect(page.locator('[data-node]')).toHaveCount(2);

  // The table draws rows near the screen too; the end of the list is one key away.
  await backToList(page);
  await page.getByTitle('Table view').click();
  const rows = page.locator('[role="row"][data-vault-id]');
  await expect(rows.first()).toBeVisible();
  expect(await rows.count()).toBeLessThan(100);
  await page.keyboard.press('End');
  await expect(page.locator(`[role="row"][data-vault-id="${fillerId}"]`)).toBeInViewport();
  await expect(page.locator(`[role="row"][data-vault-id="${lighthouseId}"]`)).toBeAttached();

  // Shift+Tab walks up past the rows drawn at first: each row it reaches is drawn and on screen.
  await page.locator(`[role="row"][data-vault-id="${fillerId}"]`).getByTitle('Delete vault').focus();
  for (let press = 0; press < 90; press += 1) await page.keyboard.press('Shift+Tab');
  const focusedRow = page.locator('[role="row"][data-vault-id]:focus-within');
  await expect(focusedRow).toBeInViewport();
  const reached = await focusedRow.getAttribute('data-vault-id');
  const order = await callService<Array<{ id: string }>>(page, '/api/mindmaps');
  // Seven stops a row: the far end of the list is now well above the last row.
  expect(order.length - 1 - order.findIndex((vault) => vault.id === reached)).toBeGreaterThanOrEqual(12);

  // Renamed straight after the wheel brought the row in: no key is lost, and more wheel while the
  // field is open leaves it focused with what was typed.
  const lighthouseRow = page.locator(`[role="row"][data-vault-id="${lighthouseId}"]`);
  await page.keyboard.press('Home');
  await expect(lighthouseRow).toHaveCount(0);
  await wheelUntilOnScreen(page, lighthouseRow);
  await lighthouseRow.getByTitle('Rename vault').click();
  await page.keyboard.type(' north');
  // Up first: the rows above are drawn as they come near, around the open field.
  await page.mouse.wheel(0, -300);
  await page.mouse.wheel(0, 300);
  await page.keyboard.type(' light');
  await expect(lighthouseRow.getByLabel('New title')).toHaveValue('Lighthouse north light');
  await page.keyboard.press('Enter');
  await expect(lighthouseRow.getByRole('button', { name: 'Lighthouse north light', exact: true })).toBeVisible();

  await lighthouseRow.getByTitle('Open Lighthouse north light').click();
  await expect(page).toHaveURL(new RegExp(`/vaults/${lighthouseId}$`));
});
