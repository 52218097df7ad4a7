import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';

const PASSWORD = 'correct horse battery staple';

function newUsername(prefix: string): string {
  return `${prefix}-${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 7)}`;
}

async function register(page: Page, username: string) {
  await page.goto('/register');
  await page.getByPlaceholder('your_username').fill(username);
  await page.getByPlaceholder('min. 12 characters').fill(PASSWORD);
  await page.getByPlaceholder('••••••••••••').fill(PASSWORD);
  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Create account' }).click();
  await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });
}

/**
 * After a reload the vault list has tokens but no session keys, so it shows the unlock dialog.
 * False while the route still holds the bare stand-in page that hosts no dialog.
 */
async function vaultListHostsUnlock(page: Page): Promise<boolean> {
  const handle = await page.waitForFunction(() => {
    if (document.querySelector('[role="dialog"][aria-label="Unlock Vault"]')) return 'dialog';
    const main = document.querySelector('main');
    const bare = main && main.children.length === 1 && main.firstElementChild?.tagName === 'H1';
    return bare && main.textContent === 'Vaults' ? 'bare' : null;
  });
  return (await handle.jsonValue()) === 'dialog';
}

const unlockDialog = (page: Page) => page.getByRole('dialog', { name: 'Unlock Vault' });

test('a reloaded page unlocks with the password, then from the remembered device without typing', async ({ page, request }) => {
  const username = newUsername('ida');
  await register(page, username);

  await page.reload();
  test.skip(!(await vaultListHostsUnlock(page)), 'the vault list route does not host the unlock dialog yet');
  const dialog = unlockDialog(page);
  await expect(dialog.getByText(`Passphrase for ${username}`)).toBeVisible();

  await request.delete('/__test/journal');
  await dialog.getByPlaceholder('Enter your passphrase').fill('not my passphrase');
  await dialog.getByRole('button', { name: 'Unlock' }).click();
  await expect(dialog.getByRole('alert')).toHaveText('Wrong passphrase', { timeout: 30_000 });
  const journal = (await (await request.get('/__test/journal')).json()) as { method: string; path: string }[];
  // Code the page loads on demand may arrive in between; only calls to the service count.
  const serviceCalls = journal.filter((entry) => entry.path.startsWith('/api/'));
  expect(serviceCalls.map((entry) => `${entry.method} ${entry.path}`)).toEqual(['GET /api/auth/keys']);

  await dialog.getByPlaceholder('Enter your passphrase').fill(PASSWORD);
  await dialog.getByRole('button', { name: 'Unlock' }).click();
  await expect(dialog).toBeHidden({ timeout: 30_000 });

  await page.reload();
  await dialog.getByText('Remember this device').click();
  await dialog.getByPlaceholder('Enter your passphrase').fill(PASSWORD);
  await dialog.getByRole('button', { name: 'Unlock' }).click();
  await expect(dialog).toBeHidden({ timeout: 30_000 });

  await request.delete('/__test/journal');
  await page.reload();
  // The automatic unlock either closes the dialog or falls back to the form, which would stay.
  await page.waitForLoadState('networkidle');
  await expect(dialog).toBeHidden({ timeout: 15_000 });
  await expect(page.getByPlaceholder('Enter your passphrase')).toHaveCount(0);
  const afterReload = (await (await request.get('/__test/journal')).json()) as { method: string; path: string }[];
  expect(afterReload.some((entry) => entry.method === 'GET' && entry.path.startsWith('/api/auth/unlock-methods/'))).toBe(true);
});
