import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { waitForPreviews } from '../fixtures/vaultPreviews';
import { registerNewAccount } from '../fixtures/account';
import { createFirstVault as createVault } from '../fixtures/vault';
import { addNode, waitForAllSaved as waitForSaved } from '../fixtures/mapEditing';

const PASSPHRASE = 'correct horse battery staple';
// Argon2id runs on the page's thread: registration and unlock take seconds on a busy machine.
const KEY_WORK_TIMEOUT = 90_000;

test.describe.configure({ timeout: 180_000 });

const register = (page: Page) => registerNewAccount(page, 'ed', PASSPHRASE);

async function unlock(page: Page): Promise<void> {
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
}

const saveButton = (page: Page) => page.locator('button[data-state]');

async function filesUnder(dir: string): Promise<string[]> {
  const entries = await readdir(dir, { withFileTypes: true, recursive: true });
  return entries.filter((entry) => entry.isFile()).map((entry) => path.join(entry.parentPath, entry.name));
}

const nodeTexts = (page: Page) => page.locator('[data-node]').allTextContents();

test('main road: create, edit, autosave, reload, unlock, same map; the service keeps ciphertext only', async ({ page, service }) => {
  await register(page);
  await createVault(page, 'Zephyrine plans');
  await addNode(page, 'Tab', 'Quokkalicious');
  await addNode(page, 'Enter', 'Wombatastic');
  await page.getByLabel('Vault title').fill('Zephyrine renamed');
  await waitForSaved(page);
  await expect(page.getByLabel('Vault title')).toHaveValue('Zephyrine renamed');

  await page.reload();
  await unlock(page);
  await expect(page.locator('[data-node="root"]')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await expect.poll(() => nodeTexts(page)).toEqual(expect.arrayContaining([
    expect.stringContaining('Zephyrine plans'),
    expect.stringContaining('Quokkalicious'),
    expect.stringContaining('Wombatastic'),
  ]));
  await expect(page.getByLabel('Vault title')).toHaveValue('Zephyrine renamed');

  // Every byte the service stored: records, journal and blobs.
  for (const file of await filesUnder(service.dataDir)) {
    const bytes = await readFile(file);
    for (const word of ['Quokkalicious', 'Wombatastic', 'Zephyrine']) {
      expect(bytes.includes(Buffer.from(word)), `${word} in ${path.relative(service.dataDir, file)}`).toBe(false);
    }
  }
});

const toast = (page: Page) => page.locator('.mm-shortcut-toast');
const selectedNode = (page: Page) => page.locator('[data-node].mm-selected');

test('keyboard: each command acts and shows its toast; arrows move by place', async ({ page }) => {
  await register(page);
  await createVault(page, 'Keys');
  await addNode(page, 'Tab', 'North');
  await addNode(page, 'Enter', 'South');
  await expect(toast(page).locator('.mm-shortcut-toast-desc')).toHaveText('Add sibling');

  const cases: Array<{ key: string; toast: [string, string]; check?: () => Promise<void> }> = [
    { key: 'Home', toast: ['Home', 'Root'], check: () => expect(selectedNode(page)).toHaveAttribute('data-node', 'root') },
    { key: 'F5', toast: ['F5', 'Focus on'] },
    { key: 'F5', toast: ['F5', 'Focus off'] },
    { key: 'ArrowRight', toast: ['F5', 'Focus off'], check: () => expect(selectedNode(page)).toContainText('North') },
    { key: 'ArrowDown', toast: ['F5', 'Focus off'], check: () => expect(selectedNode(page)).toContainText('South') },
    { key: 'c', toast: ['C', 'Checkbox'], check: () => expect(selectedNode(page).locator('.mm-checkbox-g')).toBeVisible() },
    { key: 'p', toast: ['P', 'Progress'], check: () => expect(selectedNode(page).locator('.mm-progress')).toHaveCount(1) },
    { key: 'F2', toast: ['F2', 'Rename'], check: () => expect(page.locator('.mm-edit-textarea')).toBeFocused() },
    { key: 'Escape', toast: ['F2', 'Rename'], check: () => expect(page.locator('.mm-edit-textarea')).toHaveCount(0) },
    { key: 'Delete', toast: ['Del', 'Delete node'], check: () => expect(page.locator('[data-node]', { hasText: 'South' })).toHaveCount(0) },
    { key: 'Control+z', toast: ['Undo', ''], check: () => expect(page.locator('[data-node]', { hasText: 'South' })).toHaveCount(1) },
    { key: 'F10', toast: ['Redo', ''], check: () => expect(page.locator('[data-node]', { hasText: 'South' })).toHaveCount(0) },
    { key: 'F4', toast: ['F4', 'Colour'], check: () => expect(page.getByRole('button', { name: 'Default (clear)' })).toBeFocused() },
    { key: 'Escape', toast: ['Esc', 'Close'], check: () => expect(page.getByRole('dialog', { name: 'Color picker' })).toHaveCount(0) },
    { key: 'F3', toast: ['F3', 'Notes'], check: () => expect(page.getByRole('dialog', { name: 'Notes' })).toBeVisible() },
  ];
  for (const step of cases) {
    await page.keyboard.press(step.key);
    await expect(toast(page).locator('.mm-shortcut-toast-key'), step.key).toHaveText(step.toast[0]);
    if (step.toast[1]) await expect(toast(page).locator('.mm-shortcut-toast-desc'), step.key).toHaveText(step.toast[1]);
    await step.check?.();
  }
});

async function boxOf(page: Page, text: string) {
  const box = await page.locator('[data-node]', { hasText: text }).locator('.mm-node-box').first().boundingBox();
  if (!box) throw new Error(`${text} is not drawn`);
  return box;
}

test('pointer: drag onto a node re-parents it, marquee selects, wheel zooms and fit frames the map', async ({ page }) => {
  await register(page);
  await createVault(page, 'Pointer');
  await addNode(page, 'Tab', 'Anchor');
  await addNode(page, 'Enter', 'Mover');

  const anchor = await boxOf(page, 'Anchor');
  const mover = await boxOf(page, 'Mover');
  // The held node's top-left corner must end within 40 units of the target's centre.
  const dx = anchor.x + anchor.width / 2 - mover.x;
  const dy = anchor.y + anchor.height / 2 - mover.y;
  await page.mouse.move(mover.x + 10, mover.y + mover.height / 2);
  await page.mouse.down();
  await page.mouse.move(mover.x + 10 + dx / 2, mover.y + mover.height / 2 + dy / 2, { steps: 5 });
  await page.mouse.move(mover.x + 10 + dx, mover.y + mover.height / 2 + dy, { steps: 5 });
  await expect(page.locator('[data-node].mm-drop-target')).toContainText('Anchor');
  await page.mouse.up();
  // A child of Anchor is laid out to its right, on its level.
  await expect.poll(async () => (await boxOf(page, 'Mover')).x).toBeGreaterThan(anchor.x + anchor.width);

  const root = await boxOf(page, 'Pointer');
  const moved = await boxOf(page, 'Mover');
  await page.keyboard.down('Shift');
  await page.mouse.move(root.x + root.width + 5, Math.min(root.y, moved.y) - 30);
  await page.mouse.down();
  await page.mouse.move(moved.x + moved.width + 30, Math.max(root.y + root.height, moved.y + moved.height) + 30, { steps: 5 });
  await page.mouse.up();
  await page.keyboard.up('Shift');
  await expect(page.locator('[data-node].mm-multi-selected')).toHaveCount(2);

  const canvas = page.locator('svg.mm-canvas');
  const zoomOf = async () => Number(await canvas.getAttribute('data-zoom'));
  await page.mouse.move(root.x - 40, root.y + 200);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -300);
  await page.keyboard.up('Control');
  await expect.poll(zoomOf).toBeCloseTo(1.3, 5);
  await page.getByRole('button', { name: 'Fit' }).click();
  await expect.poll(zoomOf).not.toBeCloseTo(1.3, 5);
  const area = (await canvas.boundingBox())!;
  for (const text of ['Pointer', 'Anchor', 'Mover']) {
    const box = await boxOf(page, text);
    expect(box.x).toBeGreaterThanOrEqual(area.x);
    expect(box.x + box.width).toBeLessThanOrEqual(area.x + area.width);
  }
});

const versionLabel = (page: Page) => page.locator('.mm-version-label');

test('versions: saves make versions; an older one opens in the editor; one is deleted', async ({ page }) => {
  await register(page);
  await createVault(page, 'History');
  for (const [index, word] of ['One', 'Two', 'Three'].entries()) {
    await addNode(page, index === 0 ? 'Tab' : 'Enter', word);
    await expect(versionLabel(page)).toHaveText(`v${index + 2}`, { timeout: 20_000 });
  }
  await page.getByRole('button', { name: 'History' }).click();
  const panel = page.getByRole('complementary', { name: 'Version History' });
  await expect(panel.locator('.mm-version-row')).toHaveCount(4);
  await expect(panel.getByText('4 kept versions')).toBeVisible();

  await panel.locator('.mm-version-row', { hasText: 'v2' }).getByRole('button', { name: 'Load' }).click();
  await expect(panel).toHaveCount(0);
  await expect(page.locator('[data-node]', { hasText: 'One' })).toHaveCount(1);
  await expect(page.locator('[data-node]', { hasText: 'Two' })).toHaveCount(0);

  await page.getByRole('button', { name: 'History' }).click();
  await panel.locator('.mm-version-row', { hasText: 'v1' }).getByRole('button', { name: 'Delete this version permanently' }).click();
  await page.getByRole('button', { name: 'Delete version' }).click();
  await expect(panel.locator('.mm-version-row')).toHaveCount(3);
  await expect(panel.locator('.mm-version-row', { hasText: 'Latest' })).toHaveCount(1);
});

test('versions: loading an older one while an edit waits for the autosave stores the edit first, so history keeps it', async ({ page }) => {
  // A slow autosave leaves the edit unsaved for as long as the user takes to pick a version.
  await page.addInitScript(() => {
    localStorage.setItem('quorrelstead-theme', JSON.stringify({ state: { autosaveMode: '30s' }, version: 0 }));
  });
  await register(page);
  await createVault(page, 'Restore');
  await addNode(page, 'Tab', 'Saved');
  await page.keyboard.press('Control+s');
  await expect(versionLabel(page)).toHaveText('v2', { timeout: 20_000 });

  await page.locator('[data-node="root"]').click();
  await addNode(page, 'Tab', 'Unsaved');
  await page.getByRole('button', { name: 'History' }).click();
  const panel = page.getByRole('complementary', { name: 'Version History' });
  await panel.locator('.mm-version-row', { hasText: 'v1' }).getByRole('button', { name: 'Load' }).click();
  await expect(panel).toHaveCount(0);
  expect(await nodeTexts(page)).toEqual(['Restore']);

  await page.getByRole('button', { name: 'History' }).click();
  await expect(panel.locator('.mm-version-row')).toHaveCount(3);
  await panel.locator('.mm-version-row', { hasText: 'Latest' }).getByRole('button', { name: 'Load' }).click();
  await expect(page.locator('[data-node]', { hasText: 'Unsaved' })).toHaveCount(1);
});

async function failNextUpload(page: Page, baseURL: string, vaultId: string) {
  const answer = await page.request.post(`${baseURL}/__test/faults`, {
    data: { method: 'POST', path: `/api/mindmaps/${vaultId}/upload`, status: 500, error: 'storage error' },
  });
  expect(answer.ok()).toBe(true);
}

test.describe('a failed blob upload', () => {
  test('shows the failure; a manual save then stores the edit', async ({ page, service }) => {
    await register(page);
    const id = await createVault(page, 'Failing');
    await failNextUpload(page, service.baseURL, id);
    await addNode(page, 'Tab', 'Kept');
    await expect(saveButton(page)).toHaveAttribute('data-state', 'error', { timeout: 20_000 });
    await expect(saveButton(page)).toHaveAttribute('title', 'storage error');
    await expect(saveButton(page)).toBeEnabled();
    await saveButton(page).click();
    await waitForSaved(page);

    await page.reload();
    await unlock(page);
    await expect(page.locator('[data-node]', { hasText: 'Kept' })).toHaveCount(1, { timeout: KEY_WORK_TIMEOUT });
  });

  test('a reload right after it asks first, then opens the old or the new map', async ({ page, service }) => {
    await register(page);
    const id = await createVault(page, 'Reloaded');
    await failNextUpload(page, service.baseURL, id);
    await addNode(page, 'Tab', 'Lost');
    await expect(saveButton(page)).toHaveAttribute('data-state', 'error', { timeout: 20_000 });

    const dialogs: string[] = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.type());
      void dialog.accept();
    });
    await page.reload();
    expect(dialogs).toEqual(['beforeunload']);
    await unlock(page);
    await expect(page.locator('[data-node="root"]')).toContainText('Reloaded', { timeout: KEY_WORK_TIMEOUT });
    await expect(page.getByRole('button', { name: 'Retry' })).toHaveCount(0);
  });
});

test.describe('a vault whose blob cannot be read', () => {
  for (const fault of [
    { name: 'missing', status: 404, error: 'not found' },
    { name: 'unreadable', status: 500, error: 'storage error' },
  ]) {
    test(`${fault.name}: the error and Retry, and nothing is written`, async ({ page, service }) => {
      await register(page);
      const id = await createVault(page, 'Fragile');
      await addNode(page, 'Tab', 'Precious');
      await waitForSaved(page);
      // The save's preview pictures go up after it; they are not the load's writes.
      await waitForPreviews(page, id, 2);
      await page.request.post(`${service.baseURL}/__test/faults`, {
        data: { method: 'GET', path: `/api/mindmaps/${id}/blob`, status: fault.status, error: fault.error, times: 1 },
      });
      const journalStart = (await (await page.request.get(`${service.baseURL}/__test/journal`)).json()) as Array<{ seq: number }>;
      await page.reload();
      await unlock(page);
      await expect(page.getByRole('alert')).toHaveText(fault.error, { timeout: KEY_WORK_TIMEOUT });
      await page.keyboard.press('Control+s');
      await page.getByRole('button', { name: 'Retry' }).click();
      await expect(page.locator('[data-node]', { hasText: 'Precious' })).toHaveCount(1);

      const after = journalStart.at(-1)?.seq ?? 0;
      const writes = ((await (await page.request.get(`${service.baseURL}/__test/journal?after=${after}`)).json()) as Array<{ method: string; path: string }>)
        .filter((entry) => entry.method !== 'GET' && entry.path.startsWith(`/api/mindmaps/${id}`));
      expect(writes).toEqual([]);
    });
  }
});
