import type { Page } from '@playwright/test';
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

test('installed app: an edit saved offline reopens from the cache, drains when the network returns and stays after a reload', async ({
  page,
  context,
}) => {
  await runAsInstalledApp(page);
  await registerNewAccount(page, 'off', PASSPHRASE);
  await page.getByRole('button', { name: 'Create your first vault' }).click();
  await page.getByPlaceholder('Vault name...').fill('Marmalade harbour');
  await page.getByRole('button', { name: 'Create', exact: true }).click();
  await expect(page).toHaveURL(/\/vaults\/[^/?]+$/);
  await expect(page.locator('[data-node="root"]')).toBeVisible();
  await expect(banner(page)).toHaveCount(0);

  await context.setOffline(true);
  await expect(banner(page)).toHaveClass(/mm-offline-banner--offline/);
  await expect(banner(page)).toHaveText(/^Offline$/);

  await page.locator('[data-node="root"]').click();
  await page.keyboard.press('Tab');
  const field = page.locator('.mm-edit-textarea');
  await expect(field).toBeFocused();
  await field.fill('Lighthouse kippers');
  await field.press('Enter');
  await expect(banner(page)).toContainText('Offline — 2 unsaved changes', { timeout: 20_000 });
  await expect(banner(page)).toContainText('Changes are saved locally and will sync when you reconnect.');
  await expect(page.locator('button[data-state]')).toHaveAttribute('data-state', 'saved');

  // Still offline, the vault opens again from the cache with the queued edit.
  await page.goBack();
  await expect(page).toHaveURL(/\/vaults$/);
  await page.goForward();
  await expect(page.locator('[data-node]', { hasText: 'Lighthouse kippers' })).toBeVisible();
  await expect(banner(page)).toContainText('Offline — 2 unsaved changes');

  await context.setOffline(false);
  await expect(page.getByText('All changes synced')).toBeVisible({ timeout: 20_000 });
  await expect(banner(page).filter({ hasText: 'Offline' })).toHaveCount(0);

  await page.reload();
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
  await expect(page.locator('[data-node]', { hasText: 'Lighthouse kippers' })).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
});
