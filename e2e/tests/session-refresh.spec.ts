import type { APIRequestContext, Page } from '@playwright/test';
import { registerNewAccount } from '../fixtures/account';
import { expect, test } from '../fixtures/service';

const PASSPHRASE = 'correct horse battery staple';

async function addFault(request: APIRequestContext, fault: Record<string, unknown>) {
  expect((await request.post('/__test/faults', { data: fault })).ok()).toBe(true);
}

async function storedRefreshToken(page: Page): Promise<string | null> {
  const text = await page.evaluate(() => localStorage.getItem('quorrelstead-auth'));
  return text ? ((JSON.parse(text) as { state: { refreshToken: string | null } }).state.refreshToken ?? null) : null;
}

/**
 * Signed in on the empty vault list, the next vault creation meets an expired access token, so the
 * page refreshes the session before repeating it.
 */
async function createVaultWithExpiredToken(page: Page, request: APIRequestContext) {
  await addFault(request, { method: 'POST', path: '/api/mindmaps', status: 401, error: 'Access token expired', code: 'unauthorized' });
  await page.getByRole('button', { name: 'Create your first vault' }).click();
  await page.getByPlaceholder('Vault name...').fill('Refresh check');
  await page.getByRole('button', { name: 'Create', exact: true }).click();
}

test.describe('a session refresh', () => {
  test.afterEach(async ({ request }) => {
    await request.delete('/__test/faults');
  });

  test('interrupted by a reload keeps the user signed in', async ({ page, request }) => {
    await registerNewAccount(page, 'reload', PASSPHRASE);
    const refreshToken = await storedRefreshToken(page);
    await addFault(request, { method: 'POST', path: '/api/auth/refresh', delay_ms: 3000 });
    const refreshSent = page.waitForRequest((req) => req.url().endsWith('/api/auth/refresh'));
    await createVaultWithExpiredToken(page, request);
    await refreshSent;
    await page.reload();

    // Still signed in: the vault list asks only to unlock the keys that a reload leaves behind.
    await expect(page.getByRole('dialog', { name: 'Unlock Vault' })).toBeVisible();
    await expect(page).toHaveURL(/\/vaults$/);
    expect(await storedRefreshToken(page)).toBe(refreshToken);
  });

  test('that gets no answer fails the call and keeps the user signed in', async ({ page, request }) => {
    await registerNewAccount(page, 'dropped', PASSPHRASE);
    const refreshToken = await storedRefreshToken(page);
    await page.route('**/api/auth/refresh', (route) => route.abort('connectionreset'));
    await createVaultWithExpiredToken(page, request);

    await expect(page.getByText('Create failed')).toBeVisible();
    await expect(page).toHaveURL(/\/vaults$/);
    await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible();
    expect(await storedRefreshToken(page)).toBe(refreshToken);
  });

  test('refused by the service signs the user out', async ({ page, request }) => {
    await registerNewAccount(page, 'refused', PASSPHRASE);
    await addFault(request, { method: 'POST', path: '/api/auth/refresh', status: 401, error: 'Refresh token expired', code: 'unauthorized' });
    await createVaultWithExpiredToken(page, request);

    await expect(page).toHaveURL(/\/login/);
    expect(await storedRefreshToken(page)).toBeNull();
  });
});
