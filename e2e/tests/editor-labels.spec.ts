import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';
import { createFirstVault } from '../fixtures/vault';

const PASSPHRASE = 'correct horse battery staple';
// Argon2id runs on the page's thread: unlocking takes seconds on a busy machine.
const KEY_WORK_TIMEOUT = 90_000;
const GREEN = '#10b981';

test.describe.configure({ timeout: 180_000 });

const nodeNamed = (page: Page, text: string) => page.locator('[data-node]', { hasText: text });

test('T opens the labels dialog; a label added bands its node in its colour, and the colour comes back from the account after a reload', async ({
  page,
}) => {
  await registerNewAccount(page, 'lbl', PASSPHRASE);
  await createFirstVault(page, 'Labelled');
  await addNode(page, 'Tab', 'Heronwick');

  await page.keyboard.press('t');
  const dialog = page.locator('.mm-tag-dialog');
  await expect(dialog).toContainText('Labels — Heronwick');
  await expect(dialog).toContainText('No labels yet');
  await dialog.getByLabel('Label color').fill(GREEN);
  await dialog.getByPlaceholder('Add label…').fill('  Urgent ');
  await dialog.getByPlaceholder('Add label…').press('Enter');
  await expect(dialog.locator('.mm-tag-chip')).toHaveText(['urgent×']);
  await expect(nodeNamed(page, 'Heronwick').locator(`rect[fill="${GREEN}"]`)).toHaveCount(1);
  await expect(nodeNamed(page, 'Heronwick')).toContainText('urgent');

  // A press outside closes the unpinned dialog.
  await page.locator('svg.mm-canvas').click({ position: { x: 20, y: 20 } });
  await expect(dialog).toHaveCount(0);
  await waitForAllSaved(page);

  // Without the local copy the library comes from the account settings.
  await page.evaluate(() => localStorage.removeItem('user-labels'));
  const settingsFetched = page.waitForResponse((res) => res.url().endsWith('/api/auth/settings') && res.request().method() === 'GET');
  await page.reload();
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
  await expect(nodeNamed(page, 'Heronwick')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  expect((await settingsFetched).ok()).toBe(true);
  await expect(nodeNamed(page, 'Heronwick').locator(`rect[fill="${GREEN}"]`)).toHaveCount(1);
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem('user-labels') ?? 'null'))).toEqual([{ name: 'urgent', color: GREEN }]);

  // The Tags button opens it too, with the library offering the label as already applied.
  await nodeNamed(page, 'Heronwick').click();
  await page.getByRole('button', { name: 'Tags', exact: true }).click();
  await expect(dialog.getByTitle('Already applied')).toHaveText('urgent');
  await page.keyboard.press('Escape');
  await expect(dialog).toHaveCount(0);
});

test('a label added in one browser shows in its colour in another browser of the same account', async ({ page, browser, baseURL }) => {
  const username = await registerNewAccount(page, 'lbl2', PASSPHRASE);
  await createFirstVault(page, 'Shared labels');
  await addNode(page, 'Tab', 'Saltmarsh');
  await page.getByRole('button', { name: 'Tags', exact: true }).click();
  const dialog = page.locator('.mm-tag-dialog');
  await dialog.getByLabel('Label color').fill(GREEN);
  await dialog.getByPlaceholder('Add label…').fill('tide');
  await dialog.getByRole('button', { name: 'Save to lib' }).click();
  await expect(nodeNamed(page, 'Saltmarsh').locator(`rect[fill="${GREEN}"]`)).toHaveCount(1);
  await waitForAllSaved(page);

  const otherBrowser = await browser.newContext({ baseURL });
  try {
    const other = await otherBrowser.newPage();
    await other.goto('/login');
    await other.getByPlaceholder('your_username').fill(username);
    await other.getByPlaceholder('••••••••••••').fill(PASSPHRASE);
    await other.getByRole('button', { name: 'Sign in' }).click();
    await other.getByText('Shared labels').click({ timeout: KEY_WORK_TIMEOUT });
    await expect(nodeNamed(other, 'Saltmarsh').locator(`rect[fill="${GREEN}"]`)).toHaveCount(1);
  } finally {
    await otherBrowser.close();
  }
});
