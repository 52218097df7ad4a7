import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { illegibleTexts, unseenFieldEdges } from '../fixtures/legibility';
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

test('the fields of the URL, date, labels and vault-link dialogs and of the search bar show where to type in both themes', async ({ page }) => {
  await registerNewAccount(page, 'legiblefield', PASSWORD);
  await createFirstVault(page, 'Fields');
  await addNode(page, 'Tab', 'Fill me');

  const dialogs = [
    { key: 'u', role: 'dialog', name: 'Add URL' },
    { key: 'd', role: 'dialog', name: 'Date Planning' },
    { key: 't', role: 'dialog', name: 'Labels' },
    { key: 'Control+k', role: 'dialog', name: 'Link to a vault' },
    { key: 'Control+f', role: 'search', name: '' },
  ] as const;
  for (const theme of ['dark', 'light'] as const) {
    if (theme === 'light') await page.locator('.mm-toolbar').getByTitle('Switch to light mode').click();
    await expect(page.locator('html')).toHaveClass(theme === 'light' ? /light/ : /^(?!.*light)/);
    for (const { key, role, name } of dialogs) {
      await page.keyboard.press(key);
      const dialog = page.getByRole(role, name ? { name } : {});
      await expect(dialog.locator('input').first()).toBeFocused();
      expect(await unseenFieldEdges(dialog), `${theme} theme, ${name || role}`).toEqual([]);
      await page.keyboard.press('Escape');
      await expect(dialog).toHaveCount(0);
    }
  }
});

test('the version history stays readable in both themes, its filled buttons too', async ({ page }) => {
  await registerNewAccount(page, 'legiblehist', PASSWORD);
  await createFirstVault(page, 'Versions');
  await addNode(page, 'Tab', 'First');
  await waitForAllSaved(page);
  await addNode(page, 'Enter', 'Second');
  await waitForAllSaved(page);

  const history = page.getByRole('complementary', { name: 'Version History' });
  for (const theme of ['dark', 'light'] as const) {
    if (theme === 'light') await page.locator('.mm-toolbar').getByTitle('Switch to light mode').click();
    await expect(page.locator('html')).toHaveClass(theme === 'light' ? /light/ : /^(?!.*light)/);
    await page.locator('.mm-toolbar').getByTitle('Version history').click();
    await expect(history.getByRole('button', { name: 'Delete' }).first()).toBeVisible();
    expect(await illegibleTexts(history), `${theme} theme`).toEqual([]);
    await history.getByRole('button', { name: 'Close' }).click();
    await expect(history).toHaveCount(0);
  }
});

test('the context menu and, on a phone, the properties and upload sheets stay readable in both themes', async ({ page }) => {
  await page.setViewportSize({ width: 1400, height: 900 });
  await registerNewAccount(page, 'legiblemenu', PASSWORD);
  await createFirstVault(page, 'Menus');
  await addNode(page, 'Tab', 'Errand');

  const node = page.locator('[data-node]', { hasText: 'Errand' });
  const bottomBar = page.locator('.mm-mobile-bottombar');
  const properties = page.getByRole('dialog', { name: 'Node properties' });
  const upload = page.getByRole('dialog', { name: 'Attach files' });
  for (const theme of ['dark', 'light'] as const) {
    await page.setViewportSize({ width: 1400, height: 900 });
    if (theme === 'light') await page.locator('.mm-toolbar').getByTitle('Switch to light mode').click();
    await expect(page.locator('html')).toHaveClass(theme === 'light' ? /light/ : /^(?!.*light)/);
    await node.click({ button: 'right' });
    const menu = page.locator('.mm-context-menu');
    await expect(menu).toBeVisible();
    expect(await illegibleTexts(menu), `${theme} theme, context menu`).toEqual([]);
    await page.keyboard.press('Escape');

    await page.setViewportSize({ width: 375, height: 740 });
    await bottomBar.getByRole('button', { name: 'Props', exact: true }).click();
    await expect(properties).toBeVisible();
    expect(await illegibleTexts(properties), `${theme} theme, properties`).toEqual([]);
    await properties.getByRole('button', { name: 'Files' }).first().click();
    await expect(upload).toBeVisible();
    expect(await illegibleTexts(upload), `${theme} theme, upload sheet`).toEqual([]);
    await page.keyboard.press('Escape');
    await expect(upload).toHaveCount(0);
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
