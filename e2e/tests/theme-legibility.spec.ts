import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { illegibleTexts } from '../fixtures/legibility';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';
import { createFirstVault } from '../fixtures/vault';

const PASSWORD = 'correct horse battery staple';
const SHARE_PASSPHRASE = 'lantern meadow 4417';
// Argon2id and file sealing run on the page's thread: they take seconds on a busy machine.
const KEY_WORK_TIMEOUT = 90_000;

test.describe.configure({ timeout: 240_000 });

const panel = (page: Page) => page.getByRole('dialog', { name: 'Vault files' });

test('the vault files panel stays readable on every tab in both themes', async ({ page }) => {
  await registerNewAccount(page, 'legible', PASSWORD);
  await createFirstVault(page, 'Readable');
  await addNode(page, 'Tab', 'Seeds');
  await waitForAllSaved(page);

  // Rows of every kind: a file, a share export, and the publish warning.
  await page.keyboard.press('F7');
  await panel(page).getByTestId('vault-file-picker').setInputFiles({ name: 'seeds.txt', mimeType: 'text/plain', buffer: Buffer.from('marigold') });
  await expect(panel(page).locator('[data-file-id]', { hasText: 'seeds.txt' })).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await panel(page).getByRole('tab', { name: 'Share exports' }).click();
  await panel(page).getByPlaceholder('At least 12 characters').fill(SHARE_PASSPHRASE);
  await panel(page).getByPlaceholder('Repeat passphrase').fill(SHARE_PASSPHRASE);
  await panel(page).getByRole('button', { name: 'Create encrypted share' }).click();
  await expect(panel(page).getByRole('button', { name: 'Revoke' })).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await page.keyboard.press('Escape');

  for (const theme of ['dark', 'light'] as const) {
    if (theme === 'light') await page.locator('.mm-toolbar').getByTitle('Switch to light mode').click();
    await expect(page.locator('html')).toHaveClass(theme === 'light' ? /light/ : /^(?!.*light)/);
    await page.keyboard.press('F7');
    for (const tab of ['Files', 'Share exports', 'Publish']) {
      await panel(page).getByRole('tab', { name: tab }).click();
      await expect(panel(page).getByRole('tab', { name: tab })).toHaveAttribute('aria-selected', 'true');
      expect(await illegibleTexts(panel(page)), `${theme} theme, ${tab}`).toEqual([]);
    }
    await page.keyboard.press('Escape');
    await expect(panel(page)).toHaveCount(0);
  }
});

test('the colour and icon pickers and their cell tooltips stay readable in both themes', async ({ page }) => {
  await registerNewAccount(page, 'legiblepick', PASSWORD);
  await createFirstVault(page, 'Pickers');
  await addNode(page, 'Tab', 'Paint me');

  for (const theme of ['dark', 'light'] as const) {
    if (theme === 'light') await page.locator('.mm-toolbar').getByTitle('Switch to light mode').click();
    await expect(page.locator('html')).toHaveClass(theme === 'light' ? /light/ : /^(?!.*light)/);

    // The colour picker focuses its clear cell on opening, which shows that cell's tooltip.
    await page.keyboard.press('F4');
    const colours = page.getByRole('dialog', { name: 'Color picker' });
    await expect(colours.getByRole('tooltip')).toHaveText('Default (clear)');
    expect(await illegibleTexts(colours), `${theme} theme, colour picker`).toEqual([]);
    await page.keyboard.press('Escape');

    await page.keyboard.press('i');
    const icons = page.getByRole('dialog', { name: 'Icon picker' });
    await icons.getByRole('gridcell').nth(1).hover();
    await expect(icons.getByRole('tooltip')).toBeVisible();
    expect(await illegibleTexts(icons), `${theme} theme, icon picker`).toEqual([]);
    await page.keyboard.press('Escape');
  }
});

test('the What\'s New badges stay readable in both themes', async ({ page }) => {
  await registerNewAccount(page, 'legiblenews', PASSWORD);
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await page.getByTestId('open-settings').click();
  for (const theme of ['dark', 'light'] as const) {
    if (theme === 'light') {
      await settings.getByRole('tab', { name: 'Appearance' }).click();
      await settings.getByRole('button', { name: 'Switch to light' }).click();
    }
    await expect(page.locator('html')).toHaveClass(theme === 'light' ? /light/ : /^(?!.*light)/);
    await settings.getByRole('tab', { name: "What's New" }).click();
    // Dates and descriptions are the theme's muted text; the badges carry their own colours.
    const badges = (await illegibleTexts(settings)).filter((text) => /^(New|Improved|Fixed) \(/.test(text));
    expect(badges, `${theme} theme`).toEqual([]);
  }
});
