import { readFile } from 'node:fs/promises';
import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { storedObjects } from '../fixtures/storedObjects';
import { registerNewAccount } from '../fixtures/account';
import { createFirstVault } from '../fixtures/vault';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';

const PASSWORD = 'correct horse battery staple';
const KEY_WORK_TIMEOUT = 90_000;

test.describe.configure({ timeout: 240_000 });

const panel = (page: Page) => page.getByRole('dialog', { name: 'Vault files' });

async function downloadedBytes(page: Page, click: () => Promise<void>): Promise<string> {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  return readFile((await download.path())!, 'utf8');
}

test('vault files: upload without a token on the storage PUT, download the same bytes, assign, delete', async ({ page }) => {
  await registerNewAccount(page, 'vf', PASSWORD);
  await createFirstVault(page, 'Orchard');
  await addNode(page, 'Tab', 'Pruning');
  await waitForAllSaved(page);
  await page.locator('[data-node="root"]').click();

  const storagePuts: Record<string, string>[] = [];
  page.on('request', (request) => {
    if (request.method() === 'PUT') storagePuts.push(request.headers());
  });
  await page.keyboard.press('F7');
  await expect(panel(page).getByRole('tab', { name: 'Files' })).toHaveAttribute('aria-selected', 'true');
  await expect(panel(page).getByText('New files attach to Vault root')).toBeVisible();
  await panel(page).getByTestId('vault-file-picker').setInputFiles({ name: 'notes <b>.txt', mimeType: 'text/plain', buffer: Buffer.from('apples and pears') });
  const row = panel(page).locator('[data-file-id]', { hasText: 'notes <b>.txt' });
  await expect(row).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await expect(panel(page).getByText('1 encrypted file')).toBeVisible();
  expect(storagePuts.length).toBeGreaterThan(0);
  for (const headers of storagePuts) expect(Object.keys(headers).map((name) => name.toLowerCase())).not.toContain('authorization');

  await row.hover();
  expect(await downloadedBytes(page, () => row.getByRole('button', { name: 'Download' }).click())).toBe('apples and pears');

  await row.getByRole('combobox').selectOption({ label: 'Pruning' });
  await panel(page).getByRole('button', { name: 'Refresh' }).click();
  await expect(row.getByRole('combobox')).toHaveValue(/.+/);
  await expect(row.getByRole('combobox').locator('option:checked')).toHaveText('Pruning');

  await row.hover();
  await row.getByRole('button', { name: 'Delete' }).click();
  await page.getByRole('button', { name: 'Delete attachment' }).click();
  await expect(row).toHaveCount(0);
  await expect(panel(page).getByText('No encrypted attachments yet')).toBeVisible();
});

test('share round trip: generate, open signed out, wrong and right passphrase, import with files, revoke', async ({ page, browser, service }) => {
  await registerNewAccount(page, 'sh', PASSWORD);
  const username = await page.evaluate(() => JSON.parse(localStorage.getItem('quorrelstead-auth')!).state.username as string);
  const vaultId = await createFirstVault(page, 'Secret garden');
  await addNode(page, 'Tab', 'Hidden tulips');
  await waitForAllSaved(page);
  await page.keyboard.press('F7');
  await panel(page).getByTestId('vault-file-picker').setInputFiles({ name: 'bulbs.txt', mimeType: 'text/plain', buffer: Buffer.from('plant in autumn') });
  await expect(panel(page).locator('[data-file-id]', { hasText: 'bulbs.txt' })).toBeVisible({ timeout: KEY_WORK_TIMEOUT });

  await panel(page).getByRole('tab', { name: 'Share exports' }).click();
  await panel(page).getByRole('button', { name: 'Generate' }).click();
  const passphrase = await panel(page).getByPlaceholder('At least 12 characters').inputValue();
  expect(passphrase).toHaveLength(23);
  expect(passphrase).toMatch(/^[^-]{5}-[^-]{5}-[^-]{5}-[^-]{5}$/);
  await expect(panel(page).getByPlaceholder('Repeat passphrase')).toHaveValue(passphrase);
  await panel(page).getByPlaceholder('Hint shown to recipients').fill('the usual');
  await panel(page).getByRole('button', { name: 'Create encrypted share' }).click();
  const card = panel(page).locator('[data-share-id]');
  await expect(card).toHaveCount(1, { timeout: KEY_WORK_TIMEOUT });
  await expect(card.getByText('Hint: the usual')).toBeVisible();
  const shareUrl = (await card.getByRole('link', { name: 'Open' }).getAttribute('href'))!;

  for (const bytes of await storedObjects(service.dataDir)) {
    for (const plain of ['Secret garden', 'Hidden tulips', 'plant in autumn']) expect(bytes.includes(Buffer.from(plain))).toBe(false);
  }

  const visitor = await browser.newContext({ baseURL: service.baseURL, acceptDownloads: true });
  const recipient = await visitor.newPage();
  await recipient.goto(new URL(shareUrl).pathname);
  const field = recipient.getByPlaceholder('Hint: the usual');
  await field.fill('wrong-passphrase-entirely');
  await recipient.getByRole('button', { name: 'Decrypt shared vault' }).click();
  await expect(recipient.getByText('Could not decrypt this share. Check the passphrase and try again.')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await field.fill(passphrase);
  await recipient.getByRole('button', { name: 'Decrypt shared vault' }).click();
  await expect(recipient.getByText(/· 2 nodes$/)).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await expect(recipient.locator('.mm-public-viewer__node', { hasText: 'Hidden tulips' })).toBeVisible();
  await expect(recipient.getByRole('button', { name: 'Import into my encrypted vaults' })).toBeDisabled();
  // The listed size is that of the file the recipient gets, not of its sealed copy.
  await expect(recipient.getByText('15 B · text/plain')).toBeVisible();
  expect(await downloadedBytes(recipient, () => recipient.getByRole('button', { name: 'Download decrypted', exact: true }).click())).toBe('plant in autumn');

  // The owner signs in on the recipient's browser and imports the share as a new vault.
  await recipient.getByRole('link', { name: 'Log in' }).click();
  await recipient.getByPlaceholder('your_username').fill(username);
  await recipient.getByPlaceholder('••••••••••••').fill(PASSWORD);
  await recipient.getByRole('button', { name: 'Sign in' }).click();
  await expect(recipient).toHaveURL(/\/shared\//, { timeout: KEY_WORK_TIMEOUT });
  await recipient.getByPlaceholder('Hint: the usual').fill(passphrase);
  await recipient.getByRole('button', { name: 'Decrypt shared vault' }).click();
  await recipient.getByRole('button', { name: 'Import into my encrypted vaults' }).click();
  await expect(recipient).toHaveURL(/\/vaults\/[^/?]+$/, { timeout: KEY_WORK_TIMEOUT });
  const importedId = decodeURIComponent(new URL(recipient.url()).pathname.split('/').pop()!);
  expect(importedId).not.toBe(vaultId);
  await expect(recipient.locator('[data-node]', { hasText: 'Hidden tulips' })).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await recipient.keyboard.press('F7');
  const importedRow = panel(recipient).locator('[data-file-id]', { hasText: 'bulbs.txt' });
  await expect(importedRow).toHaveCount(1, { timeout: KEY_WORK_TIMEOUT });
  await importedRow.hover();
  expect(await downloadedBytes(recipient, () => importedRow.getByRole('button', { name: 'Download' }).click())).toBe('plant in autumn');
  const labels = await recipient.evaluate(async (id) => {
    const token = JSON.parse(localStorage.getItem('quorrelstead-auth')!).state.accessToken;
    const detail = await (await fetch(`/api/mindmaps/${encodeURIComponent(id)}`, { headers: { Authorization: `Bearer ${token}` } })).json();
    return detail.vault_labels;
  }, importedId);
  expect(labels).toEqual(['__imported__']);

  // Revoking makes the link answer with the service's words.
  await card.hover();
  await card.getByRole('button', { name: 'Revoke' }).click();
  await page.getByRole('button', { name: 'Revoke share' }).click();
  await expect(card.getByText('revoked', { exact: true })).toBeVisible();
  const stranger = await visitor.newPage();
  await stranger.goto(new URL(shareUrl).pathname);
  await expect(stranger.getByText('This share has been revoked')).toBeVisible();
  await visitor.close();
});

test('on a phone a refused share export says why where the Create button left the user', async ({ page }) => {
  await registerNewAccount(page, 'shp', PASSWORD);
  await createFirstVault(page, 'Pocket plans');
  await page.setViewportSize({ width: 375, height: 740 });
  await page.keyboard.press('F7');
  await panel(page).getByRole('tab', { name: 'Share exports' }).click();
  await panel(page).getByPlaceholder('At least 12 characters').fill('too short');
  await panel(page).getByPlaceholder('Repeat passphrase').fill('too short');
  await panel(page).getByRole('button', { name: 'Create encrypted share' }).click();
  const refusal = panel(page).getByRole('alert');
  await expect(refusal).toHaveText('Use a share passphrase of at least 12 characters, or press Generate.');
  await expect(refusal).toBeInViewport();
});

test('the recipient page takes the light or dark look of the chosen theme', async ({ browser, service }) => {
  const share = {
    name: 'Plans.qlsshare',
    scope: 'map',
    size_bytes: 2048,
    created_at: '2026-05-01T10:00:00Z',
    expires_at: null,
    passphrase_hint: null,
    download_url: '/share/look/payload',
    encryption_meta: {},
    attachments: [],
  };
  const looks = [
    { mode: 'dark', page: 'rgb(2, 6, 23)', panel: 'rgba(15, 23, 42, 0.6)', heading: 'rgb(255, 255, 255)' },
    { mode: 'light', page: 'rgb(248, 250, 252)', panel: 'rgb(255, 255, 255)', heading: 'rgb(15, 23, 42)' },
  ];
  for (const look of looks) {
    const context = await browser.newContext({ baseURL: service.baseURL });
    const reader = await context.newPage();
    await reader.addInitScript((mode) => localStorage.setItem('quorrelstead-theme', JSON.stringify({ state: { mode }, version: 0 })), look.mode);
    await reader.route('**/share/look', (route) => route.fulfill({ json: share }));
    await reader.goto('/shared/look');
    await expect(reader.getByRole('heading', { name: 'Share details' })).toBeVisible();
    const seen = await reader.evaluate(() => ({
      page: getComputedStyle(document.querySelector('.shared-vault-page')!).backgroundImage,
      panel: getComputedStyle(document.querySelector('section')!).backgroundColor,
      heading: getComputedStyle(document.querySelector('h1')!).color,
    }));
    expect(seen.page, look.mode).toContain(look.page);
    expect(seen.panel, look.mode).toBe(look.panel);
    expect(seen.heading, look.mode).toBe(look.heading);
    await context.close();
  }
});
