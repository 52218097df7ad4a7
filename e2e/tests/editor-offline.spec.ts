import type { APIRequestContext, Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';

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

const banner = (page: Page) => page.locator('.mm-offline-banner');
const node = (page: Page, text: string) => page.locator('[data-node]', { hasText: text });

/** Creates a vault from the vault list and waits for its map; answers the vault id. */
async function createVault(page: Page, name: string): Promise<string> {
  await page.getByRole('button', { name: 'Create your first vault' }).click();
  await page.getByPlaceholder('Vault name...').fill(name);
  await page.getByRole('button', { name: 'Create', exact: true }).click();
  await expect(page).toHaveURL(/\/vaults\/[^/?]+$/);
  await expect(page.locator('[data-node="root"]')).toBeVisible();
  return decodeURIComponent(new URL(page.url()).pathname.split('/').pop()!);
}

/** Adds a child of the root; the autosave follows a second later. */
async function addChild(page: Page, text: string): Promise<void> {
  await page.locator('[data-node="root"]').click();
  await page.keyboard.press('Tab');
  const field = page.locator('.mm-edit-textarea');
  await expect(field).toBeFocused();
  await field.fill(text);
  await field.press('Enter');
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
  await createVault(page, 'Marmalade harbour');
  await expect(banner(page)).toHaveCount(0);

  await context.setOffline(true);
  await expect(banner(page)).toHaveClass(/mm-offline-banner--offline/);
  await expect(banner(page)).toHaveText(/^Offline$/);

  await addChild(page, 'Lighthouse kippers');
  await expect(banner(page)).toContainText('Offline — 2 unsaved changes', { timeout: 20_000 });
  await expect(banner(page)).toContainText('Changes are saved locally and will sync when you reconnect.');
  await expect(page.locator('button[data-state]')).toHaveAttribute('data-state', 'saved');

  // Still offline, the vault opens again from the cache with the queued edit.
  await page.goBack();
  await expect(page).toHaveURL(/\/vaults$/);
  await page.goForward();
  await expect(node(page, 'Lighthouse kippers')).toBeVisible();
  await expect(banner(page)).toContainText('Offline — 2 unsaved changes');

  await context.setOffline(false);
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
  const aliceVault = await createVault(page, 'Alice harbour');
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
  await createVault(page, 'Bob harbour');
  await addChild(page, 'Bob sprats');
  await expect(page.locator('button[data-state]')).toHaveAttribute('data-state', 'saved', { timeout: 20_000 });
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
