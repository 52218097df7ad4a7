import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { addNode } from '../fixtures/mapEditing';
import { createFirstVault } from '../fixtures/vault';

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 240_000 });

const settings = (page: Page) => page.getByRole('dialog', { name: 'Settings' });
const rootVar = (page: Page, name: string) =>
  page.evaluate((variable) => getComputedStyle(document.documentElement).getPropertyValue(variable).trim(), name);
// The scheme native controls (the autosave select, scroll bars) are drawn in: it must follow the theme.
const controlScheme = (page: Page) => settings(page).getByRole('combobox', { name: 'Autosave' }).evaluate((select) => getComputedStyle(select).colorScheme);

async function openEditorSettings(page: Page, tab: string) {
  await page.locator('.mm-toolbar').getByRole('button', { name: 'Settings' }).click();
  await settings(page).getByRole('tab', { name: tab }).click();
}

async function unlockAfterReload(page: Page) {
  await page.reload();
  const unlock = page.getByRole('dialog', { name: 'Unlock Vault' });
  await unlock.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await unlock.getByRole('button', { name: 'Unlock' }).click();
  await expect(page.locator('[data-node="root"]')).toBeVisible({ timeout: 90_000 });
}

test('appearance: theme, accent, canvas and autosave change the open editor and survive a reload', async ({ page }) => {
  await registerNewAccount(page, 'look', PASSPHRASE);
  await createFirstVault(page, 'Looks');
  await openEditorSettings(page, 'Appearance');
  const tab = settings(page);

  await tab.getByTitle('#ec4899').click();
  await expect.poll(() => rootVar(page, '--accent')).toBe('#ec4899');
  await tab.getByRole('button', { name: 'Use canvas background #fefce8' }).click();
  await expect.poll(() => rootVar(page, '--mm-canvas-bg')).toBe('#fefce8');
  await expect(tab.getByText('#fefce8', { exact: true })).toBeVisible();
  await tab.getByRole('button', { name: 'Switch to light' }).click();
  await expect(page.locator('html')).toHaveClass(/light/);
  await expect(tab.getByText('Light mode')).toBeVisible();
  expect(await controlScheme(page)).toBe('light');
  await tab.getByRole('combobox', { name: 'Autosave' }).selectOption('never');
  await page.keyboard.press('Escape');

  // With autosave off an edit stays unsaved well past the one-second change delay.
  await addNode(page, 'Tab', 'Unsaved idea');
  await page.waitForTimeout(2500);
  await expect(page.locator('button[data-state]')).not.toHaveAttribute('title', 'All changes saved');
  await page.keyboard.press('Control+s');
  await expect(page.locator('button[data-state]')).toHaveAttribute('title', 'All changes saved', { timeout: 20_000 });

  await unlockAfterReload(page);
  expect(await rootVar(page, '--accent')).toBe('#ec4899');
  expect(await rootVar(page, '--mm-canvas-bg')).toBe('#fefce8');
  await expect(page.locator('html')).toHaveClass(/light/);
  await openEditorSettings(page, 'Appearance');
  await expect(tab.getByRole('combobox', { name: 'Autosave' })).toHaveValue('never');
  await expect(tab.getByTitle('#ec4899')).toHaveAttribute('aria-pressed', 'true');

  // "Match theme" hands the canvas back to the theme.
  await tab.getByRole('button', { name: 'Match theme' }).click();
  await expect.poll(() => rootVar(page, '--mm-canvas-bg')).not.toBe('#fefce8');
  await expect(tab.getByText('theme default')).toBeVisible();
  await expect(tab.getByRole('button', { name: 'Match theme' })).toBeDisabled();

  // Back to dark after a start in the light theme.
  await tab.getByRole('button', { name: 'Switch to dark' }).click();
  await expect(tab.getByText('Dark mode')).toBeVisible();
  expect(await controlScheme(page)).toBe('dark');
});

test('interface: keyboard layout reaches the shortcuts card; overrides and trays persist', async ({ page }) => {
  await registerNewAccount(page, 'face', PASSPHRASE);
  await createFirstVault(page, 'Faces');
  const undoRow = page.locator('.mm-shortcuts-panel .mm-shortcut-row', { hasText: 'Undo' });

  await page.keyboard.press('F1');
  await expect(undoRow).toContainText('F9');
  await page.keyboard.press('Escape');

  await openEditorSettings(page, 'Interface');
  const tab = settings(page);
  await expect(tab.getByLabel('Interface size')).toHaveCount(0);
  await tab.getByRole('button', { name: /^Mac/ }).click();
  await expect(tab.getByRole('button', { name: /^Mac/ })).toContainText('Active');
  await expect(tab.getByText('Set explicitly — stays this way')).toBeVisible();

  await tab.getByRole('button', { name: /^Lean/ }).click();
  const statusBar = tab.getByRole('switch', { name: 'Status bar' });
  await expect(statusBar).not.toBeChecked();
  await expect(tab.getByText('(following Lean default: off)')).toHaveCount(3);
  await statusBar.click();
  await expect(statusBar).toBeChecked();
  await expect(tab.getByText('(set explicitly)')).toBeVisible();

  await tab.getByRole('switch', { name: 'Show the icon strip on the canvas' }).click();
  await tab.getByRole('group', { name: 'Icon tray position' }).getByRole('button', { name: 'Bottom' }).click();
  await page.keyboard.press('Escape');

  // Lean: the essentials and a "More actions" menu; large: the toolbar's tabs.
  await expect(page.getByTitle('More actions')).toBeVisible();
  await expect(page.getByRole('tablist', { name: 'Toolbar tabs' })).toHaveCount(0);

  await page.keyboard.press('F1');
  await expect(undoRow).not.toContainText('F9');
  await page.keyboard.press('Escape');

  await unlockAfterReload(page);
  await openEditorSettings(page, 'Interface');
  await expect(tab.getByRole('button', { name: /^Mac/ })).toContainText('Active');
  await expect(tab.getByRole('button', { name: /^Lean/ })).toContainText('Active');
  await expect(tab.getByRole('switch', { name: 'Status bar' })).toBeChecked();
  await expect(tab.getByRole('group', { name: 'Icon tray position' }).getByRole('button', { name: 'Bottom' })).toHaveAttribute(
    'aria-pressed',
    'true',
  );
  await tab.getByRole('button', { name: 'Reset to device default' }).click();
  await expect(tab.getByText(/Following this device's default \(FreeMind/)).toBeVisible();

  await tab.getByRole('button', { name: /^Large/ }).click();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('tablist', { name: 'Toolbar tabs' })).toBeVisible();
  await expect(page.getByTitle('More actions')).toHaveCount(0);
});

test('a damaged preference record keeps the defaults', async ({ page }) => {
  await page.addInitScript(() => {
    localStorage.setItem('quorrelstead-ui', JSON.stringify({ state: { densityPreset: 'huge', keyboardLayout: 4, colourTrayEnabled: 'yes' }, version: 0 }));
    localStorage.setItem('quorrelstead-theme', JSON.stringify({ state: { autosaveMode: 'sometimes', canvasColor: 12 }, version: 0 }));
  });
  await registerNewAccount(page, 'dmg', PASSPHRASE);
  await page.getByTestId('open-settings').click();
  await settings(page).getByRole('tab', { name: 'Interface' }).click();
  await expect(settings(page).getByRole('button', { name: /^Standard/ })).toContainText('Active');
  await expect(settings(page).getByRole('switch', { name: 'Show the colour swatch strip on the canvas' })).not.toBeChecked();
  await settings(page).getByRole('tab', { name: 'Appearance' }).click();
  await expect(settings(page).getByRole('combobox', { name: 'Autosave' })).toHaveValue('change');
  await expect(settings(page).getByText('theme default')).toBeVisible();
});

test('synced defaults reach the account record and another browser', async ({ page, browser, baseURL }) => {
  const username = await registerNewAccount(page, 'sync', PASSPHRASE);
  await page.getByTestId('open-settings').click();
  await settings(page).getByRole('tab', { name: 'Appearance' }).click();
  const panel = settings(page).getByRole('region', { name: 'Synced defaults' });
  const save = panel.getByRole('button', { name: 'Save' });
  await expect(panel.getByLabel('Timezone')).toHaveValue('UTC');
  await expect(save).toBeDisabled();
  await panel.getByLabel('Timezone').fill('Europe/Lisbon');
  await panel.getByLabel('Default map layout').selectOption('outline');
  await panel.getByLabel('Share expiry days').fill('0');
  await expect(panel.getByLabel('Share expiry days')).toHaveValue('1');
  await panel.getByLabel('Reduce motion for this synced account profile').check();
  await save.click();
  await expect(save).toBeDisabled();

  const token = await page.evaluate(() => JSON.parse(localStorage.getItem('quorrelstead-auth')!).state.accessToken);
  const record = await (await page.request.get('/api/auth/settings', { headers: { Authorization: `Bearer ${token}` } })).json();
  expect(record).toMatchObject({
    timezone: 'Europe/Lisbon',
    default_map_layout: 'outline',
    default_share_expiry_days: 1,
    accessibility_reduce_motion: true,
    user_labels_json: null,
  });

  const context = await browser.newContext({ baseURL });
  const other = await context.newPage();
  await other.goto('/login');
  await other.getByPlaceholder('your_username').fill(username);
  await other.getByPlaceholder('••••••••••••').fill(PASSPHRASE);
  await other.getByRole('button', { name: 'Sign in' }).click();
  await expect(other.getByRole('heading', { name: 'Your Vaults' })).toBeVisible({ timeout: 90_000 });
  await other.getByTestId('open-settings').click();
  await settings(other).getByRole('tab', { name: 'Appearance' }).click();
  const otherPanel = settings(other).getByRole('region', { name: 'Synced defaults' });
  await expect(otherPanel.getByLabel('Timezone')).toHaveValue('Europe/Lisbon');
  await expect(otherPanel.getByLabel('Default map layout')).toHaveValue('outline');
  await expect(otherPanel.getByLabel('Reduce motion for this synced account profile')).toBeChecked();
  await context.close();
});
