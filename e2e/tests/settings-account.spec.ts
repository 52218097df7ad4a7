import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import type { APIRequestContext, Browser, Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { createFirstVault } from '../fixtures/vault';
import { attachSealedFile, deriveMasterKey, openSealedFile } from '../fixtures/sealedFiles';

const OLD_PASSWORD = 'correct horse battery staple';
const NEW_PASSWORD = 'new moss lantern 42';
// Argon2id runs twice in the page for a change, and once per unlock, on a shared machine.
const CRYPTO_TIMEOUT = 90_000;

test.describe.configure({ timeout: 300_000 });

const rows = (page: Page) => page.locator('[data-vault-id]');
const settings = (page: Page) => page.getByRole('dialog', { name: 'Settings' });
const unlockDialog = (page: Page) => page.getByRole('dialog', { name: 'Unlock Vault' });

async function openSettings(page: Page, tab = 'Account') {
  await page.getByTestId('open-settings').click();
  await settings(page).getByRole('tab', { name: tab }).click();
}

async function storedTokens(page: Page): Promise<{ accessToken: string; username: string }> {
  return page.evaluate(() => JSON.parse(localStorage.getItem('quorrelstead-auth')!).state);
}

async function accountSalt(request: APIRequestContext, username: string): Promise<string> {
  return (await (await request.get(`/api/auth/salt?username=${encodeURIComponent(username)}`)).json()).argon2_salt;
}

async function unlock(page: Page, password: string, remember = false) {
  const dialog = unlockDialog(page);
  if (remember) await dialog.getByText('Remember this device').click();
  await dialog.getByPlaceholder('Enter your passphrase').fill(password);
  await dialog.getByRole('button', { name: 'Unlock' }).click();
}

async function changePassword(page: Page, current: string, next: string) {
  const form = settings(page).getByRole('region', { name: 'Password' });
  await form.getByPlaceholder('Current password').fill(current);
  await form.getByPlaceholder('New password (min 8 characters)').fill(next);
  await form.getByPlaceholder('Repeat new password').fill(next);
  await form.getByRole('button', { name: 'Change password' }).click();
  return form;
}

async function newVaultFromList(page: Page, name: string) {
  await page.getByRole('button', { name: 'New' }).click();
  await page.getByRole('menuitem', { name: /Mind map/ }).click();
  await page.getByPlaceholder('Vault name...').fill(name);
  await page.getByPlaceholder('Vault name...').press('Enter');
  await expect(page.locator('[data-node="root"]')).toBeVisible();
  await page.getByRole('button', { name: 'Back' }).click();
  await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible();
}

const noteOf = (page: Page, title: string) => rows(page).filter({ hasText: title }).getByPlaceholder('Optional note for this vault');

async function setVaultNote(page: Page, title: string, note: string) {
  const row = rows(page).filter({ hasText: title });
  await noteOf(page, title).fill(note);
  await noteOf(page, title).blur();
  await row.getByTitle('Save settings').click();
  await expect(row.getByText('Unsaved settings')).toHaveCount(0);
  await expect(noteOf(page, title)).toHaveValue(note);
}

async function signInAt(page: Page, username: string, password: string) {
  await page.goto('/login');
  await page.getByPlaceholder('your_username').fill(username);
  await page.getByPlaceholder('••••••••••••').fill(password);
  await page.getByRole('button', { name: 'Sign in' }).click();
}

async function secondBrowser(browser: Browser, baseURL: string, username: string) {
  const context = await browser.newContext({ baseURL });
  const page = await context.newPage();
  await signInAt(page, username, OLD_PASSWORD);
  await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible({ timeout: CRYPTO_TIMEOUT });
  return { context, page };
}

test('a password change re-seals titles, notes and both kinds of file key; old password, other browsers and remembered devices stop working', async ({
  page,
  browser,
  request,
  service,
}) => {
  const username = await registerNewAccount(page, 'pw', OLD_PASSWORD);
  const gardenId = await createFirstVault(page, 'Garden plan');
  await page.getByRole('button', { name: 'Back' }).click();
  await newVaultFromList(page, 'Recipes');
  await setVaultNote(page, 'Garden plan', 'Water on Sundays');

  const { accessToken } = await storedTokens(page);
  const oldKey = await deriveMasterKey(OLD_PASSWORD, await accountSalt(request, username));
  const currentFile = await attachSealedFile(request, accessToken, gardenId, oldKey, 'seeds.txt', 'tomatoes, basil', 'hkdf-attachment-v1');
  const olderFile = await attachSealedFile(request, accessToken, gardenId, oldKey, 'old.txt', 'sealed the old way', 'master-key');

  const other = await secondBrowser(browser, service.baseURL, username);

  // Remember this browser, so the change has a device record to retire.
  await page.reload();
  await unlock(page, OLD_PASSWORD, true);
  await expect(unlockDialog(page)).toBeHidden({ timeout: CRYPTO_TIMEOUT });
  await openSettings(page);
  await expect(settings(page).getByText('this browser')).toBeVisible();

  const form = await changePassword(page, OLD_PASSWORD, NEW_PASSWORD);
  await expect(form.getByText('Password changed. Titles, notes and attachment keys were all re-encrypted; other devices were signed out.')).toBeVisible({
    timeout: CRYPTO_TIMEOUT,
  });
  await expect(settings(page).getByText(/^No remembered devices\./)).toBeVisible();
  await settings(page).getByTitle('Close').click();

  // The remembered device no longer unlocks: the passphrase is asked at once, and only the new one opens.
  await page.reload();
  await expect(unlockDialog(page).getByPlaceholder('Enter your passphrase')).toBeVisible();
  await unlock(page, OLD_PASSWORD);
  await expect(unlockDialog(page).getByRole('alert')).toHaveText('Wrong passphrase', { timeout: CRYPTO_TIMEOUT });
  await unlock(page, NEW_PASSWORD);
  await expect(unlockDialog(page)).toBeHidden({ timeout: CRYPTO_TIMEOUT });
  await expect(rows(page).getByText('Garden plan', { exact: true })).toBeVisible();
  await expect(rows(page).getByText('Recipes', { exact: true })).toBeVisible();
  await expect(noteOf(page, 'Garden plan')).toHaveValue('Water on Sundays');
  await rows(page).getByText('Garden plan', { exact: true }).click();
  await expect(page.getByLabel('Vault title')).toHaveValue('Garden plan');
  await expect(page.locator('[data-node="root"]')).toContainText('Garden plan');

  // Both files open with the new password's keys, whichever way their key was wrapped before.
  const tokens = await storedTokens(page);
  const newKey = await deriveMasterKey(NEW_PASSWORD, await accountSalt(request, username));
  expect(await openSealedFile(request, tokens.accessToken, gardenId, currentFile, newKey)).toBe('tomatoes, basil');
  expect(await openSealedFile(request, tokens.accessToken, gardenId, olderFile, newKey)).toBe('sealed the old way');

  // The other browser is signed out once its short-lived access token ends: its refresh token was revoked.
  await request.post('/__test/clock', { data: { advance_seconds: 20 * 60 } });
  try {
    // Its next call to the service finds the session ended: the vault list's own calls after the reload,
    // or else the unlock.
    await other.page.reload();
    const passphrase = unlockDialog(other.page).getByPlaceholder('Enter your passphrase');
    await Promise.race([other.page.waitForURL(/\/login/, { timeout: 30_000 }), passphrase.waitFor({ timeout: 30_000 })]);
    if (!/\/login/.test(other.page.url())) await unlock(other.page, OLD_PASSWORD);
    await expect(other.page).toHaveURL(/\/login/, { timeout: 30_000 });
    await signInAt(other.page, username, OLD_PASSWORD);
    await expect(other.page.getByRole('alert')).toHaveText('Invalid username or password', { timeout: CRYPTO_TIMEOUT });
    await signInAt(other.page, username, NEW_PASSWORD);
    await expect(rows(other.page).getByText('Recipes', { exact: true })).toBeVisible({ timeout: CRYPTO_TIMEOUT });
  } finally {
    await request.delete('/__test/clock');
    await other.context.close();
  }
});

test('a change the service refuses after the page re-sealed everything keeps the old password; a lost answer after it applied says the new one holds', async ({
  page,
  request,
}) => {
  const username = await registerNewAccount(page, 'pf', OLD_PASSWORD);
  await createFirstVault(page, 'Field notes');
  await page.getByRole('button', { name: 'Back' }).click();

  await request.post('/__test/faults', {
    data: { method: 'POST', path: '/api/auth/rotate-credentials', status: 503, error: 'The service is restarting' },
  });
  await openSettings(page);
  let form = await changePassword(page, OLD_PASSWORD, NEW_PASSWORD);
  await expect(form.getByRole('alert')).toHaveText('Password change failed and nothing was changed: The service is restarting', {
    timeout: CRYPTO_TIMEOUT,
  });
  await settings(page).getByTitle('Close').click();
  await page.reload();
  await unlock(page, OLD_PASSWORD);
  await expect(unlockDialog(page)).toBeHidden({ timeout: CRYPTO_TIMEOUT });
  await expect(rows(page).getByText('Field notes', { exact: true })).toBeVisible();

  // Applied, but the answer is lost: the salt shows the change holds.
  await request.post('/__test/faults', {
    data: { method: 'POST', path: '/api/auth/rotate-credentials', status: 502, error: 'Bad gateway', phase: 'after' },
  });
  await openSettings(page);
  form = await changePassword(page, OLD_PASSWORD, NEW_PASSWORD);
  await expect(form.getByText('Your password was changed.')).toBeVisible({ timeout: CRYPTO_TIMEOUT });
  await form.getByRole('button', { name: 'Sign out now' }).click();
  await expect(page).toHaveURL(/\/login/);
  await signInAt(page, username, NEW_PASSWORD);
  await expect(rows(page).getByText('Field notes', { exact: true })).toBeVisible({ timeout: CRYPTO_TIMEOUT });
});

test('an edit saved while a password change runs waits for it and is sealed under the new keys', async ({ page, request }) => {
  await registerNewAccount(page, 'sv', OLD_PASSWORD);
  const vaultId = await createFirstVault(page, 'Draft title');
  // The change holds its "in progress" mark for the whole slow manifest fetch.
  await request.post('/__test/faults', { data: { method: 'GET', path: '/api/auth/rotation-manifest', delay_ms: 4000 } });
  await request.delete('/__test/journal');

  await page.locator('header.mm-toolbar').getByRole('button', { name: 'Settings' }).click();
  await settings(page).getByRole('tab', { name: 'Account' }).click();
  const form = await changePassword(page, OLD_PASSWORD, NEW_PASSWORD);
  await expect(form.getByText('Fetching what needs re-encrypting…')).toBeVisible();
  await page.keyboard.press('Escape');
  await page.getByLabel('Vault title').fill('Renamed during the change');

  const journal = async () =>
    ((await (await request.get('/__test/journal')).json()) as { method: string; path: string; status: number }[]).map(
      (entry) => `${entry.method} ${entry.path} ${entry.status}`,
    );
  const titleSave = `PUT /api/mindmaps/${vaultId} 200`;
  await expect.poll(journal, { timeout: CRYPTO_TIMEOUT }).toContain(titleSave);
  const order = await journal();
  expect(order.indexOf('POST /api/auth/rotate-credentials 200')).toBeGreaterThanOrEqual(0);
  expect(order.indexOf('POST /api/auth/rotate-credentials 200')).toBeLessThan(order.indexOf(titleSave));

  await page.reload();
  await unlock(page, NEW_PASSWORD);
  await expect(page.getByLabel('Vault title')).toHaveValue('Renamed during the change', { timeout: CRYPTO_TIMEOUT });
});

test('a remembered browser is listed as this browser; forgetting it makes the next reload ask for the passphrase', async ({ page }) => {
  await registerNewAccount(page, 'td', OLD_PASSWORD);
  await page.reload();
  await unlock(page, OLD_PASSWORD, true);
  await expect(unlockDialog(page)).toBeHidden({ timeout: CRYPTO_TIMEOUT });

  await openSettings(page);
  const devices = settings(page).getByRole('region', { name: 'Trusted devices' });
  await expect(devices.getByText('this browser')).toBeVisible();
  await expect(devices.getByText(/^Added .* · last used /)).toBeVisible();
  await devices.getByRole('button', { name: 'Forget' }).click();
  await expect(devices.getByText(/^No remembered devices\./)).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(settings(page)).toBeHidden();

  await page.reload();
  await expect(unlockDialog(page).getByPlaceholder('Enter your passphrase')).toBeVisible();
});

test('the danger zone deletes the account with its vaults and files only after the exact phrase, and signs out', async ({
  page,
  request,
  service,
}) => {
  const objectsDir = path.join(service.dataDir, 'objects');
  const objectFiles = async () => {
    const entries = await readdir(objectsDir, { recursive: true, withFileTypes: true }).catch(() => []);
    return new Set(entries.filter((entry) => entry.isFile()).map((entry) => path.join(entry.parentPath, entry.name)));
  };
  const before = await objectFiles();

  const username = await registerNewAccount(page, 'dz', OLD_PASSWORD);
  const vaultId = await createFirstVault(page, 'Short lived');
  await page.getByRole('button', { name: 'Back' }).click();
  const { accessToken } = await storedTokens(page);
  const key = await deriveMasterKey(OLD_PASSWORD, await accountSalt(request, username));
  await attachSealedFile(request, accessToken, vaultId, key, 'a.txt', 'gone soon', 'hkdf-attachment-v1');
  const ours = [...(await objectFiles())].filter((file) => !before.has(file));
  expect(ours.length).toBeGreaterThan(0);

  await openSettings(page);
  const zone = settings(page).getByRole('region', { name: 'Danger zone' });
  await expect(zone.getByText(`Type ${username} to confirm`)).toBeVisible();
  const button = zone.getByRole('button', { name: 'Delete cloud account' });
  await zone.getByPlaceholder(username).fill(username.toUpperCase());
  await expect(button).toBeDisabled();
  await zone.getByPlaceholder(username).fill(`  ${username} `);
  await button.click();

  await expect(page).toHaveURL(/\/login/);
  expect((await request.get(`/api/auth/salt?username=${username}`)).status()).toBe(404);
  expect((await request.get('/api/mindmaps', { headers: { Authorization: `Bearer ${accessToken}` } })).status()).toBe(401);
  const left = await objectFiles();
  expect(ours.filter((file) => left.has(file))).toEqual([]);
});

async function storedFeedback(dataDir: string): Promise<{ message: string; files: { name: string; size_bytes: number }[]; folder: string }[]> {
  const root = path.join(dataDir, 'feedback');
  const folders = (await readdir(root).catch(() => [] as string[])).filter((name) => !name.startsWith('tmp-'));
  return Promise.all(
    folders.map(async (folder) => ({ ...JSON.parse(await readFile(path.join(root, folder, 'message.json'), 'utf8')), folder })),
  );
}

test('terms and privacy open from the registration page; both feedback forms reach the service, with the limits on files', async ({
  page,
  request,
  service,
}) => {
  await page.goto('/register');
  await page.getByRole('button', { name: 'Terms of Service' }).click();
  const terms = page.getByRole('dialog', { name: 'Quorrelstead Terms of Service' });
  await expect(terms.locator('article.whitepaper-md')).toContainText('There is no password recovery.');
  await terms.getByRole('button', { name: 'Close' }).click();
  await page.getByRole('button', { name: 'Privacy & GDPR Notice' }).click();
  const privacy = page.getByRole('dialog', { name: 'Quorrelstead Privacy & GDPR Notice' });
  await expect(privacy.locator('article.whitepaper-md')).toContainText('unrecoverable');
  await privacy.getByRole('button', { name: 'Close' }).click();

  const marker = `pre-login ${Date.now()}`;
  await page.getByRole('button', { name: 'Leave feedback' }).click();
  const widget = page.getByRole('dialog', { name: 'Feedback' });
  await widget.getByPlaceholder("What's on your mind?").fill(marker);
  await widget.getByRole('button', { name: 'Send' }).click();
  await expect(widget.getByText('Thank you — genuinely appreciated.')).toBeVisible();
  expect((await storedFeedback(service.dataDir)).some((message) => message.message === marker)).toBe(true);

  await registerNewAccount(page, 'fb', OLD_PASSWORD);
  await openSettings(page, 'Help');
  const help = settings(page);
  const chooser = help.getByTestId('feedback-files');
  const file = (name: string, bytes: number) => ({ name, mimeType: 'image/png', buffer: Buffer.alloc(bytes, 7) });
  await chooser.setInputFiles([file('huge.png', 6 * 1024 * 1024)]);
  await expect(help.getByText('"huge.png" exceeds the 5MB limit.')).toBeVisible();
  await chooser.setInputFiles([file('a.png', 1000), file('b.png', 2000), file('c.png', 3000), file('d.png', 4000)]);
  await expect(help.getByText('You can attach up to 3 files.')).toBeVisible();
  await expect(help.getByText(/^[abc]\.png · \d+ KB$/)).toHaveCount(3);
  await expect(help.getByRole('button', { name: 'Attach screenshot or file' })).toBeDisabled();

  const signedInMarker = `signed in ${Date.now()}`;
  await help.getByRole('textbox', { name: 'Message' }).fill(signedInMarker);
  // On a phone the Send button sits below the form's top; a refusal must come into view there.
  const desktop = page.viewportSize()!;
  await page.setViewportSize({ width: 375, height: 740 });
  expect((await request.post('/__test/faults', { data: { method: 'POST', path: '/api/auth/feedback', status: 503, error: 'Feedback is resting', times: 1 } })).ok()).toBe(true);
  await help.getByRole('button', { name: 'Send message' }).click();
  await expect(help.getByRole('alert').filter({ hasText: 'Feedback is resting' })).toBeInViewport();
  await page.setViewportSize(desktop);
  await help.getByRole('button', { name: 'Send message' }).click();
  await expect(help.getByText('We read every message.')).toBeVisible();
  const sent = (await storedFeedback(service.dataDir)).find((message) => message.message === signedInMarker);
  expect(sent?.files.map((stored) => [stored.name, stored.size_bytes])).toEqual([
    ['a.png', 1000],
    ['b.png', 2000],
    ['c.png', 3000],
  ]);

  // The service keeps the same limits for a client that skips the page's checks.
  const { accessToken } = await storedTokens(page);
  const direct = (files: [string, number][]) => {
    const form = new FormData();
    form.append('message', 'sent around the page');
    for (const [name, bytes] of files) form.append('files', new Blob([Buffer.alloc(bytes, 7)], { type: 'image/png' }), name);
    return request.post('/api/auth/feedback', { headers: { Authorization: `Bearer ${accessToken}` }, multipart: form });
  };
  const count = (await storedFeedback(service.dataDir)).length;
  expect((await direct([['huge.png', 6 * 1024 * 1024]])).status()).toBe(413);
  expect((await direct([['a.png', 10], ['b.png', 10], ['c.png', 10], ['d.png', 10]])).status()).toBe(413);
  expect((await storedFeedback(service.dataDir)).length).toBe(count);
});
