import type { Page } from '@playwright/test';
import { expect, test } from '../../fixtures/service';
import { registerNewAccount } from '../../fixtures/account';
import { overlappingWorkbooks, wideWorkbook } from '../../../frontend_app/formats/testing/hostileFiles';

// Files built to exhaust the page, and an upload the service refuses, through
// the vault list's Import menu: each ends in its banner with the page still
// answering, and no vault is left on the service.

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 180_000 });

async function importFile(page: Page, entry: string, name: string, content: Uint8Array | string): Promise<void> {
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('menuitem', { name: new RegExp(`^${entry}`) }).click();
  await (await chooser).setFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(content) });
}

/** The vault records the service holds for the signed-in account. */
async function storedVaults(page: Page): Promise<unknown[]> {
  return page.evaluate(async () => {
    const token = JSON.parse(localStorage.getItem('quorrelstead-auth')!).state.accessToken as string;
    const response = await fetch('/api/mindmaps', { headers: { Authorization: `Bearer ${token}` } });
    return (await response.json()) as unknown[];
  });
}

async function expectPageAnswers(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  await expect(page.getByRole('menuitem', { name: /^XMind/ })).toBeVisible();
  await page.getByRole('heading', { name: 'Your Vaults' }).click();
  await expect(page.getByRole('menu')).toHaveCount(0);
}

test('archives of overlapping entries and a million nodes are refused at once, leaving no vault', async ({ page }) => {
  await registerNewAccount(page, 'hostile', PASSPHRASE);

  await importFile(page, 'XMind', 'overlapping.xmind', overlappingWorkbooks());
  await expect(page.getByRole('alert')).toHaveText('XMind import failed: Could not read .xmind file — entries of its archive overlap');
  await expectPageAnswers(page);

  await importFile(page, 'XMind', 'wide.xmind', wideWorkbook(1_000_001));
  await expect(page.getByRole('alert')).toHaveText('XMind import failed: This map has too many nodes to import (over 100,000).');
  await expectPageAnswers(page);

  await expect(page).toHaveURL(/\/vaults$/);
  expect(await storedVaults(page)).toEqual([]);
});

test('an import whose upload the service refuses is undone and says why', async ({ page }) => {
  await registerNewAccount(page, 'hostile', PASSPHRASE);
  await page.route('**/api/mindmaps/*/upload', (route) =>
    route.fulfill({ status: 413, contentType: 'application/json', body: JSON.stringify({ error: 'The request body is too large', code: 'too_large' }) }),
  );

  await importFile(page, 'FreeMind', 'Plan.mm', '<map><node TEXT="Plan"><node TEXT="Step"/></node></map>');
  await expect(page.getByRole('alert')).toHaveText(
    '.mm import failed: Could not store the imported map: The request body is too large. No vault was created.',
  );
  await expect(page).toHaveURL(/\/vaults$/);
  expect(await storedVaults(page)).toEqual([]);
});
