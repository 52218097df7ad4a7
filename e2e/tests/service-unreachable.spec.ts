import type { Page } from '@playwright/test';
import { addNode } from '../fixtures/mapEditing';
import { createFirstVault } from '../fixtures/vault';
import { expect, startService, test } from '../fixtures/service';

const PASSWORD = 'correct horse battery staple';
// Argon2id runs on the page's thread: registration takes seconds on a busy machine.
const KEY_WORK_TIMEOUT = 90_000;

const unreachable = (origin: string) => `Cannot reach the vault service at ${origin} — is it running?`;
const platformTexts = /Failed to fetch|Load failed|NetworkError/;

/** A service of the test's own, which the test stops while the page is open. */
async function ownService() {
  const { service, stop } = await startService();
  return { origin: service.baseURL, stop };
}

async function expectReadableFailure(page: Page, origin: string) {
  await expect(page.getByText(unreachable(origin)).first()).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await expect(page.locator('body')).not.toContainText(platformTexts);
}

test.describe('a vault service that stopped', () => {
  test('is named in words at sign-in', async ({ page }) => {
    const { origin, stop } = await ownService();
    await page.goto(`${origin}/login`);
    await page.getByPlaceholder('your_username').fill('someone');
    await page.getByPlaceholder('••••••••••••').fill(PASSWORD);
    await stop();
    await page.getByRole('button', { name: 'Sign in' }).click();
    await expect(page.getByRole('alert')).toHaveText(unreachable(origin));
  });

  test.describe('before the sign-in code was fetched', () => {
    // Without a service worker, nothing has fetched the key derivation before the user acts.
    test.use({ serviceWorkers: 'block' });

    test('is named in words at sign-in, and the page keeps what was typed', async ({ page }) => {
      const { origin, stop } = await ownService();
      const signInCode: string[] = [];
      page.on('request', (request) => {
        if (/\/assets\/(signIn|crypto)-/.test(new URL(request.url()).pathname)) signInCode.push(request.url());
      });
      await page.goto(`${origin}/login`);
      await page.waitForLoadState('networkidle');
      await stop();
      expect(signInCode).toEqual([]);
      await page.getByPlaceholder('your_username').fill('someone');
      await page.getByPlaceholder('••••••••••••').fill(PASSWORD);
      await page.getByRole('button', { name: 'Sign in' }).click();
      await expect(page.getByRole('alert')).toHaveText(unreachable(origin));
      expect(signInCode.length).toBeGreaterThan(0);
      await expect(page.getByPlaceholder('your_username')).toHaveValue('someone');
      await expect(page.getByPlaceholder('••••••••••••')).toHaveValue(PASSWORD);
    });
  });

  test('is named in words at registration', async ({ page }) => {
    const { origin, stop } = await ownService();
    await page.goto(`${origin}/register`);
    await page.getByPlaceholder('your_username').fill('someone');
    await page.getByPlaceholder('min. 12 characters').fill(PASSWORD);
    await page.getByPlaceholder('••••••••••••').fill(PASSWORD);
    await page.getByRole('checkbox').check();
    await stop();
    await page.getByRole('button', { name: 'Create account' }).click();
    await expect(page.getByRole('alert')).toHaveText(unreachable(origin), { timeout: KEY_WORK_TIMEOUT });
  });

  test('is named in words when the editor saves, and when the vault list and the editor load', async ({ page }) => {
    const { origin, stop } = await ownService();
    await page.goto(`${origin}/register`);
    await page.getByPlaceholder('your_username').fill(`gone_${Date.now().toString(36)}`);
    await page.getByPlaceholder('min. 12 characters').fill(PASSWORD);
    await page.getByPlaceholder('••••••••••••').fill(PASSWORD);
    await page.getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Create account' }).click();
    await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
    await createFirstVault(page, 'Reachable');
    await stop();

    // A failed save turns the save button red and names the failure on it.
    await addNode(page, 'Tab', 'Unsaved idea');
    await page.keyboard.press('Control+s');
    const save = page.getByRole('button', { name: 'Save' });
    await expect(save).toHaveAttribute('data-state', 'error');
    await expect(save).toHaveAttribute('title', unreachable(origin));

    await page.goBack();
    await expect(page).toHaveURL(/\/vaults$/);
    await expectReadableFailure(page, origin);

    await page.goForward();
    await expect(page).toHaveURL(/\/vaults\/[^/]+$/);
    await expectReadableFailure(page, origin);
  });
});
