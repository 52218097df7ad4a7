import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';
import { createFirstVault } from '../fixtures/vault';

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 180_000 });

const selectedNode = (page: Page) => page.locator('[data-node].mm-selected');
const nodeNamed = (page: Page, text: string) => page.locator('[data-node]', { hasText: text });
const toast = (page: Page) => page.locator('.mm-shortcut-toast');

test('F1, U and Ctrl+F open the shortcuts card, the URL dialog and the search bar, and each acts on the map', async ({ page }) => {
  await registerNewAccount(page, 'pan', PASSPHRASE);
  await createFirstVault(page, 'Panels');
  await addNode(page, 'Tab', 'Quillfeather');
  await addNode(page, 'Enter', 'Marrowbend');

  // Shortcuts: the card lists the table in the user's layout; Escape closes it.
  await page.keyboard.press('F1');
  await expect(toast(page).locator('.mm-shortcut-toast-desc')).toHaveText('Shortcuts');
  const card = page.locator('.mm-shortcuts-panel');
  await expect(card.getByText('Keyboard Shortcuts')).toBeVisible();
  await expect(card.locator('.mm-shortcut-row', { hasText: 'Search' })).toContainText('Ctrl+F');
  await page.keyboard.press('Escape');
  await expect(card).toHaveCount(0);

  // URL: Enter in the label field adds the link to the selected node, which shows it.
  await page.keyboard.press('u');
  await expect(toast(page).locator('.mm-shortcut-toast-key')).toHaveText('U');
  const dialog = page.getByRole('dialog', { name: 'Add URL' });
  await dialog.getByPlaceholder('https://…').fill('example.org/guide');
  await dialog.getByPlaceholder('Display text').fill('Field guide');
  await dialog.getByPlaceholder('Display text').press('Enter');
  await expect(dialog).toHaveCount(0);
  await expect(nodeNamed(page, 'Marrowbend').locator('.mm-url-link')).toContainText('Field guide');
  await expect(page.locator('[data-node]')).toHaveCount(3);

  // Search: the hit becomes the selected node and is marked; Escape in the field ends the search.
  await page.keyboard.press('Control+f');
  const field = page.getByPlaceholder('Search nodes…');
  await expect(field).toBeFocused();
  await field.fill('QUILL');
  await expect(selectedNode(page)).toContainText('Quillfeather');
  await expect(page.locator('.mm-search-highlight')).toHaveText('Quillfeather');
  await expect(page.locator('.mm-search-bar')).toContainText('1/1');
  await field.press('Escape');
  await expect(page.locator('.mm-search-bar')).toHaveCount(0);
  await expect(page.locator('.mm-search-highlight')).toHaveCount(0);

  await waitForAllSaved(page);
});
