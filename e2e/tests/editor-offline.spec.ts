import type { APIRequestContext, Browser, BrowserContext, Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';
import { createFirstVault } from '../fixtures/vault';

const PASSPHRASE = 'correct horse battery staple';
// Argon2id runs on the page's thread: unlocking takes seconds on a busy machine.
const KEY_WORK_TIMEOUT = 90_000;

test.describe.configure({ timeout: 180_000 });

/**
 * Runs the page as the installed app. This Chromium ignores an emulated display mode, so the page
 * is given the home-screen flag that the installed-app test also reads.
 */
async function runAsInstalledApp(page: Page): Promise<void> {
  await page.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, 'standalone', { configurable: true, get: () => true });
  });
}

const banner = (page: Page) => page.locator('.mm-offline-banner:not(.mm-offline-banner--synced)');
const node = (page: Page, text: string) => page.locator('[data-node]', { hasText: text });

/**
 * The edit is stored and nothing changed since: "All changes saved" shows only after a save that
 * began after the last change has succeeded. The save button's success mark alone is not enough: it
 * lasts three seconds, also past an autosave that ran while the new node's text was still typed.
 */
const saved = waitForAllSaved;

/** Adds a child of the root; the autosave follows a second later. */
async function addChild(page: Page, text: string): Promise<void> {
  await page.locator('[data-node="root"]').click();
  await addNode(page, 'Tab', text);
}

/**
 * Goes online and waits for the drain to end. The browser may announce "online" a moment before
 * requests get through; a drain that failed for that is retried once, as a user would.
 */
async function comeBackOnline(page: Page, context: BrowserContext): Promise<void> {
  await context.setOffline(false);
  const drained = page.locator('.mm-offline-banner--synced, .mm-offline-banner--conflict, .mm-offline-banner--error');
  await expect(drained.first()).toBeVisible({ timeout: 20_000 });
  const retry = banner(page).getByRole('button', { name: 'Retry' });
  if (await retry.isVisible()) await retry.click();
}

async function journalPaths(request: APIRequestContext): Promise<string[]> {
  const entries = (await (await request.get('/__test/journal')).json()) as { path: string }[];
  return entries.map((entry) => entry.path);
}

test('installed app: an edit saved offline reopens from the cache, drains when the network returns and stays after a reload', async ({
  page,
  context,
}) => {
  await runAsInstalledApp(page);
  await registerNewAccount(page, 'off', PASSPHRASE);
  await createFirstVault(page, 'Marmalade harbour');
  await expect(banner(page)).toHaveCount(0);

  await context.setOffline(true);
  await expect(banner(page)).toHaveClass(/mm-offline-banner--offline/);
  await expect(banner(page)).toHaveText(/^Offline$/);

  await addChild(page, 'Lighthouse kippers');
  await expect(banner(page)).toContainText('Offline — 2 unsaved changes', { timeout: 20_000 });
  await expect(banner(page)).toContainText('Changes are saved locally and will sync when you reconnect.');
  await saved(page);

  // Still offline, the vault opens again from the cache with the queued edit.
  await page.goBack();
  await expect(page).toHaveURL(/\/vaults$/);
  await page.goForward();
  await expect(node(page, 'Lighthouse kippers')).toBeVisible();
  await expect(banner(page)).toContainText('Offline — 2 unsaved changes');

  await comeBackOnline(page, context);
  await expect(page.getByText('All changes synced')).toBeVisible({ timeout: 20_000 });
  await expect(banner(page).filter({ hasText: 'Offline' })).toHaveCount(0);

  await page.reload();
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
  await expect(node(page, 'Lighthouse kippers')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
});

test('installed app: an offline edit waits for its own account; another account on the same browser never sends it', async ({
  page,
  context,
  request,
}) => {
  await runAsInstalledApp(page);
  const alice = await registerNewAccount(page, 'offa', PASSPHRASE);
  const aliceVault = await createFirstVault(page, 'Alice harbour');
  await context.setOffline(true);
  await addChild(page, 'Alice kippers');
  await expect(banner(page)).toContainText('Offline — 2 unsaved changes', { timeout: 20_000 });
  // Signed out while offline: the editor is left and the stored sign-in is gone.
  await page.goBack();
  await expect(page).toHaveURL(/\/vaults$/);
  await page.evaluate(() => localStorage.removeItem('quorrelstead-auth'));
  const before = (await journalPaths(request)).length;
  await context.setOffline(false);

  await registerNewAccount(page, 'offb', PASSPHRASE);
  await createFirstVault(page, 'Bob harbour');
  await addChild(page, 'Bob sprats');
  await saved(page);
  await expect(banner(page)).toHaveCount(0);
  expect((await journalPaths(request)).slice(before).filter((path) => path.includes(aliceVault))).toEqual([]);

  await page.evaluate(() => localStorage.removeItem('quorrelstead-auth'));
  await page.goto('/login');
  await page.getByPlaceholder('your_username').fill(alice);
  await page.getByPlaceholder('••••••••••••').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.getByText('Alice harbour').click({ timeout: KEY_WORK_TIMEOUT });
  await expect(page.getByText('All changes synced')).toBeVisible({ timeout: 20_000 });
  await expect(node(page, 'Alice kippers')).toBeVisible();
  await page.reload();
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
  await expect(node(page, 'Alice kippers')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
});

async function signIn(page: Page, username: string): Promise<void> {
  await page.goto('/login');
  await page.getByPlaceholder('your_username').fill(username);
  await page.getByPlaceholder('••••••••••••').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Sign in' }).click();
}

async function reloadAndUnlock(page: Page): Promise<void> {
  await page.reload();
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
  await expect(page.locator('[data-node="root"]')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
}

/**
 * The installed app saves "Offline idea" offline while another device stores "Other device idea"
 * over the same version; back online, the drain finds the conflict.
 */
async function conflictingEdits(page: Page, context: BrowserContext, browser: Browser, baseURL: string): Promise<void> {
  await runAsInstalledApp(page);
  const username = await registerNewAccount(page, 'offc', PASSPHRASE);
  await createFirstVault(page, 'Quarrel harbour');
  await addChild(page, 'Base idea');
  await saved(page);
  await context.setOffline(true);
  await addChild(page, 'Offline idea');
  await expect(banner(page)).toContainText('Offline — 2 unsaved changes', { timeout: 20_000 });

  const otherDevice = await browser.newContext({ baseURL });
  try {
    const other = await otherDevice.newPage();
    await signIn(other, username);
    await other.getByText('Quarrel harbour').click({ timeout: KEY_WORK_TIMEOUT });
    await expect(node(other, 'Base idea')).toBeVisible();
    await addChild(other, 'Other device idea');
    await saved(other);
  } finally {
    await otherDevice.close();
  }

  await comeBackOnline(page, context);
  await expect(banner(page)).toHaveClass(/mm-offline-banner--conflict/, { timeout: 20_000 });
  await expect(banner(page)).toContainText('Server has newer changes. Which version do you want to keep?');
}

test('installed app: in a conflict, "Server version" shows the other device\'s map and the next save keeps it', async ({
  page,
  context,
  browser,
  baseURL,
}) => {
  await conflictingEdits(page, context, browser, baseURL!);
  await page.getByRole('button', { name: 'Server version' }).click();
  await expect(node(page, 'Other device idea')).toBeVisible();
  await expect(node(page, 'Offline idea')).toHaveCount(0);
  await expect(banner(page).filter({ hasText: 'Server has newer changes' })).toHaveCount(0);

  await addChild(page, 'After choosing');
  await saved(page);
  await reloadAndUnlock(page);
  await expect(node(page, 'Other device idea')).toBeVisible();
  await expect(node(page, 'After choosing')).toBeVisible();
  await expect(node(page, 'Offline idea')).toHaveCount(0);
});

test('installed app: in a conflict, "My offline edits" that fail to upload show the failure, and a later choice sends them', async ({
  page,
  context,
  browser,
  baseURL,
  request,
}) => {
  await conflictingEdits(page, context, browser, baseURL!);
  const fault = { method: 'POST', path: '/api/mindmaps/*/upload', status: 500, error: 'storage error' };
  expect((await request.post('/__test/faults', { data: fault })).ok()).toBe(true);
  await page.getByRole('button', { name: 'My offline edits' }).click();
  await expect(banner(page)).toContainText('Sync failed — some changes could not be uploaded.');
  await expect(banner(page)).toHaveClass(/mm-offline-banner--error/);

  // Retrying asks again, because the service still holds the other device's version.
  await banner(page).getByRole('button', { name: 'Retry' }).click();
  await page.getByRole('button', { name: 'My offline edits' }).click();
  await expect(page.getByText('All changes synced')).toBeVisible({ timeout: 20_000 });

  await reloadAndUnlock(page);
  await expect(node(page, 'Offline idea')).toBeVisible();
  await expect(node(page, 'Other device idea')).toHaveCount(0);
});

test('installed app: an offline save that cannot be kept on the device fails and queues nothing', async ({ page, context }) => {
  await runAsInstalledApp(page);
  await registerNewAccount(page, 'offq', PASSPHRASE);
  await createFirstVault(page, 'Brimful harbour');
  await context.setOffline(true);
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = () => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  await addChild(page, 'Nowhere to go');
  const saveButton = page.locator('button[data-state]');
  await expect(saveButton).toHaveAttribute('data-state', 'error', { timeout: 20_000 });
  await expect(saveButton).toHaveAttribute('title', 'Save failed');
  await expect(banner(page)).toHaveText(/^Offline$/);
});
