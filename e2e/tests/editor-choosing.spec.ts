import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';
import { createFirstVault } from '../fixtures/vault';

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 180_000 });

/** Creates one more map vault from the vault list's New menu and waits for its map. */
async function createAnotherVault(page: Page, name: string): Promise<void> {
  await page.getByRole('button', { name: 'New', exact: true }).click();
  await page.getByRole('menuitem', { name: /Mind map/ }).click();
  await page.getByPlaceholder('Vault name...').fill(name);
  await page.getByRole('button', { name: 'Create', exact: true }).click();
  await expect(page).toHaveURL(/\/vaults\/[^/?]+$/);
  await expect(page.locator('[data-node="root"]')).toBeVisible();
}

const selectedNode = (page: Page) => page.locator('[data-node].mm-selected');
const toastKey = (page: Page) => page.locator('.mm-shortcut-toast-key');

test('F4, I, D and Ctrl+K open the choosing controls, and each choice shows on the node', async ({ page }) => {
  await registerNewAccount(page, 'pal', PASSPHRASE);
  await createFirstVault(page, 'Destination');
  await page.getByRole('button', { name: 'Back' }).click();
  await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible();
  await createAnotherVault(page, 'Source');
  await addNode(page, 'Tab', 'Alpha');

  // Colour: the grid starts on the default cell; down to Red, right to its second shade.
  await page.keyboard.press('F4');
  const colourPicker = page.getByRole('dialog', { name: 'Color picker' });
  await expect(page.getByRole('button', { name: 'Default (clear)' })).toBeFocused();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowRight');
  await expect(page.getByRole('button', { name: 'Red #b91c1c' })).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(colourPicker).toHaveCount(0);
  await expect(selectedNode(page).locator('.mm-node-box')).toHaveAttribute('fill', '#b91c1c');

  // Icons: search, enter the grid, walk to the match, choose; the picker stays until Escape.
  await page.keyboard.press('i');
  await page.keyboard.type('rocket');
  const iconPicker = page.getByRole('dialog', { name: 'Icon picker' });
  await expect(iconPicker.getByRole('searchbox', { name: 'Search icons' })).toHaveValue('rocket');
  await expect(iconPicker.getByRole('gridcell')).toHaveCount(2);
  await page.keyboard.press('ArrowDown');
  await expect(toastKey(page)).toHaveText('↓');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  await expect(selectedNode(page).locator('svg.lucide-rocket')).toHaveCount(1);
  await expect(iconPicker).toContainText('Choose Icons (1 selected)');
  await page.keyboard.press('Escape');
  await expect(iconPicker).toHaveCount(0);

  // Dates: the start alone is stored and drawn as the badge above the node.
  await page.keyboard.press('d');
  const dates = page.getByRole('dialog', { name: 'Date Planning' });
  await expect(dates.getByLabel('Start date')).toBeFocused();
  await dates.getByLabel('Start date').fill('2025-03-01T09:30');
  await dates.getByRole('button', { name: 'Save' }).click();
  await expect(dates).toHaveCount(0);
  await expect(selectedNode(page).locator('.mm-date-badge')).toHaveCount(1);

  // Vault link: only the other vault is offered; Enter takes the single match.
  await page.keyboard.press('Control+k');
  await page.keyboard.type('dest');
  const link = page.getByRole('dialog', { name: 'Link to a vault' });
  await expect(link.getByPlaceholder('Search vaults…')).toHaveValue('dest');
  await expect(link.locator('.mm-vault-link-item')).toHaveText(['Destination']);
  await page.keyboard.press('Enter');
  await expect(link).toHaveCount(0);
  await expect(selectedNode(page).locator('.mm-vault-link')).toContainText('Destination');

  // The choices are stored with the map.
  await waitForAllSaved(page);
});

test('the trays the interface settings switch on dock at their sides and colour and mark the selection; the gear opens settings', async ({ page }) => {
  await page.addInitScript(() => {
    if (localStorage.getItem('quorrelstead-ui')) return;
    const trays = { colourTrayEnabled: true, colourTrayPosition: 'left', iconTrayEnabled: true, iconTrayPosition: 'bottom' };
    localStorage.setItem('quorrelstead-ui', JSON.stringify({ state: trays, version: 0 }));
  });
  await registerNewAccount(page, 'tray', PASSPHRASE);
  await createFirstVault(page, 'Trays');
  await addNode(page, 'Tab', 'North');
  await addNode(page, 'Enter', 'South');

  const canvas = (await page.locator('svg.mm-canvas').boundingBox())!;
  const colourTray = page.getByRole('toolbar', { name: 'Colour tray' });
  const iconTray = page.getByRole('toolbar', { name: 'Icon tray' });
  expect((await colourTray.boundingBox())!.x).toBeLessThan(canvas.x);
  expect((await iconTray.boundingBox())!.y).toBeGreaterThanOrEqual(canvas.y + canvas.height - 1);

  // Both children in the selection: the tray's colour and icon go to each of them.
  await page.keyboard.press('Shift+ArrowUp');
  await expect(page.locator('[data-node].mm-multi-selected')).toHaveCount(2);
  await colourTray.getByRole('button', { name: '#0891b2' }).click();
  await iconTray.getByRole('button', { name: 'Flag', exact: true }).click();
  for (const text of ['North', 'South']) {
    const node = page.locator('[data-node]', { hasText: text });
    await expect(node.locator('.mm-node-box')).toHaveAttribute('fill', '#0891b2');
    await expect(node.locator('svg.lucide-flag')).toHaveCount(1);
  }

  // A right click keeps a favourite ahead of the palette, in the stored interface settings.
  await colourTray.getByRole('button', { name: '#0891b2' }).click({ button: 'right' });
  await expect(colourTray.getByRole('button').nth(1)).toHaveAttribute('title', '#0891b2');
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem('quorrelstead-ui')!).state.colourFavourites)).toEqual(['#0891b2']);

  // The gear opens the settings hub on its appearance tab.
  await page.locator('header.mm-toolbar').getByRole('button', { name: 'Settings' }).click();
  await expect(page.getByRole('dialog', { name: 'Settings' })).toHaveAttribute('data-tab', 'appearance');
});
