import type { APIRequestContext, Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';

// The service's test identity provider treats every name as one person, so each test signs in
// as a name of its own.
function newTestUser(prefix: string): string {
  return `${prefix}-${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
}

/** Follows the provider link of the sign-in page and signs in (or refuses) at the provider. */
async function signInAtProvider(page: Page, user: string, answer: 'Sign in' | 'Refuse' = 'Sign in') {
  await page.goto('/login');
  await page.getByRole('link', { name: 'Continue with Test identity provider' }).click();
  await expect(page.getByRole('heading', { name: 'Test identity provider' })).toBeVisible();
  await page.getByLabel('Test user').fill(user);
  await page.getByRole('button', { name: answer }).click();
}

test('a new identity enrols once, then signs in again straight to the vault list', async ({ page }) => {
  const user = newTestUser('web');
  await signInAtProvider(page, user);
  await expect(page.getByRole('heading', { name: 'Finish setting up' })).toBeVisible();
  await expect(page).toHaveURL(/\/sso\/finish$/);

  await page.getByPlaceholder('how you appear in Quorrelstead').fill(user);
  await page.getByPlaceholder('at least 12 characters').fill('correct horse battery');
  await page.getByPlaceholder('type it again').fill('correct horse battery');
  await page.getByRole('button', { name: 'Finish' }).click();
  await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });

  // A later sign-in of the same person skips enrolment; no token stays in the address.
  await page.evaluate(() => localStorage.clear());
  const addresses: string[] = [];
  page.on('framenavigated', (frame) => {
    if (frame === page.mainFrame()) addresses.push(frame.url());
  });
  await signInAtProvider(page, user);
  await expect(page).toHaveURL(/\/vaults$/);
  expect(addresses.some((address) => address.includes('/sso/finish'))).toBe(false);
  expect(page.url()).not.toContain('access_token');
  await page.goBack();
  expect(page.url()).not.toContain('access_token');
});

test('a refusal at the provider comes back to the sign-in page with a readable reason', async ({ page }) => {
  await signInAtProvider(page, newTestUser('refuse'), 'Refuse');
  await expect(page).toHaveURL(/\/login\?sso_error=The%20identity%20provider%20did%20not%20sign%20you%20in\.$/);
  await expect(page.getByText('The identity provider did not sign you in.')).toBeVisible();
});

/** Runs a desktop sign-in as its browser would, up to the code meant for the loopback listener. */
async function desktopCode(request: APIRequestContext, baseURL: string, user: string): Promise<string> {
  const returnTo = 'http://127.0.0.1:50123/auth/callback';
  const start = await request.get(`/api/oidc/local/start?return_to=${encodeURIComponent(returnTo)}`, { maxRedirects: 0 });
  const authorize = new URL(start.headers().location, baseURL);
  const form = { ...Object.fromEntries(authorize.searchParams), user, action: 'approve' };
  const signedIn = await request.post('/api/test-idp/authorize', { form, maxRedirects: 0 });
  const back = await request.get(signedIn.headers().location, { maxRedirects: 0 });
  const loopback = new URL(back.headers().location);
  expect(`${loopback.origin}${loopback.pathname}`).toBe(returnTo);
  return loopback.searchParams.get('code') ?? '';
}

test('a hand-off code is redeemed once; a reused or forged code is refused', async ({ request, baseURL }) => {
  const code = await desktopCode(request, baseURL!, newTestUser('desktop'));
  const redeem = (value: string) => request.post('/api/oidc/handoff', { data: { code: value } });

  const first = await redeem(code);
  expect(first.status()).toBe(200);
  expect(await first.json()).toMatchObject({ enrol: true });
  for (const refused of [code, `${code}x`, 'forged']) {
    const answer = await redeem(refused);
    expect(answer.status()).toBe(400);
    expect(await answer.json()).toEqual({ error: 'This sign-in code is invalid or has expired', code: 'invalid_code' });
  }
});

test('the start address refuses a return address other than the loopback callback', async ({ request }) => {
  const answer = await request.get(`/api/oidc/local/start?return_to=${encodeURIComponent('https://evil.example/')}`, {
    maxRedirects: 0,
  });
  expect(answer.status()).toBe(400);
  expect(answer.headers().location).toBeUndefined();
});
