import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';
import { openTallMap } from '../fixtures/tallMap';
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
  await page.keyboard.type('QUILL');
  const field = page.getByPlaceholder('Search nodes…');
  await expect(field).toHaveValue('QUILL');
  await expect(selectedNode(page)).toContainText('Quillfeather');
  await expect(page.locator('.mm-search-highlight')).toHaveText('Quillfeather');
  await expect(page.locator('.mm-search-bar')).toContainText('1/1');
  await field.press('Escape');
  await expect(page.locator('.mm-search-bar')).toHaveCount(0);
  await expect(page.locator('.mm-search-highlight')).toHaveCount(0);

  // A hit inside a folded node is unfolded into view, also when Enter steps to it.
  await addNode(page, 'Tab', 'Quill sketch');
  await nodeNamed(page, 'Quillfeather').click();
  await page.keyboard.press('Space');
  await expect(nodeNamed(page, 'Quill sketch')).toHaveCount(0);
  await page.keyboard.press('Control+f');
  await page.keyboard.type('quill');
  await page.keyboard.press('Enter');
  await expect(page.locator('.mm-search-bar')).toContainText('2/2');
  await expect(selectedNode(page)).toContainText('Quill sketch');
  await expect(nodeNamed(page, 'Quill sketch').locator('.mm-search-highlight')).toBeVisible();
  await page.keyboard.press('Escape');

  await waitForAllSaved(page);
});

test('a pinned shortcuts card stays through canvas clicks, keeps where it was dragged and reopens with the editor', async ({ page }) => {
  await registerNewAccount(page, 'pin', PASSPHRASE);
  await createFirstVault(page, 'Pinned');
  await page.getByRole('button', { name: 'Shortcuts', exact: true }).click();
  const card = page.locator('.mm-shortcuts-panel');
  await card.getByRole('switch', { name: 'Always on' }).click();
  await page.locator('svg.mm-canvas').click({ position: { x: 20, y: 20 } });
  await expect(card).toBeVisible();

  const header = card.getByText('Keyboard Shortcuts');
  const before = (await header.boundingBox())!;
  await page.mouse.move(before.x + 5, before.y + 5);
  await page.mouse.down();
  await page.mouse.move(before.x - 120, before.y + 60, { steps: 4 });
  await page.mouse.up();
  const moved = (await card.boundingBox())!;

  await page.getByRole('button', { name: 'Back' }).click();
  await page.locator('[data-vault-id]').getByText('Pinned', { exact: true }).click();
  await expect(page.locator('[data-node="root"]')).toBeVisible();
  const reopened = (await card.boundingBox())!;
  expect([Math.round(reopened.x), Math.round(reopened.y)]).toEqual([Math.round(moved.x), Math.round(moved.y)]);
  expect(Math.round(moved.x)).toBeLessThan(Math.round(before.x) - 100);
});

test('on a map taller than the drawn part of the screen, the node a search, Home or an arrow selects is drawn in view and renames in place', async ({ page }) => {
  await registerNewAccount(page, 'tall', PASSPHRASE);
  await openTallMap(page, 'Tall map', 150);
  const canvas = page.locator('svg.mm-canvas');
  await expect(canvas).toHaveAttribute('data-partial', 'true');
  await expect(nodeNamed(page, 'Branch 150')).toHaveCount(0);

  await page.keyboard.press('Control+f');
  await page.keyboard.type('Branch 150');
  await expect(selectedNode(page)).toHaveText('Branch 150');
  await expect(selectedNode(page)).toBeInViewport();
  await page.keyboard.press('Escape');
  await expect(page.locator('.mm-search-bar')).toHaveCount(0);
  // The top of the column is left behind, out of the drawn part.
  await expect(page.locator('[data-node]', { hasText: /^Branch 1$/ })).toHaveCount(0);

  await page.keyboard.press('F2');
  const editor = page.locator('.mm-edit-textarea');
  await expect(editor).toBeFocused();
  await editor.fill('Last branch');
  await editor.press('Enter');
  await expect(selectedNode(page)).toHaveText('Last branch');

  await page.keyboard.press('Home');
  await expect(selectedNode(page)).toHaveAttribute('data-node', 'root');
  await expect(selectedNode(page)).toBeInViewport();
  await page.keyboard.press('ArrowRight');
  await expect(selectedNode(page)).toContainText('Branch');
  await expect(selectedNode(page)).toBeInViewport();

  await waitForAllSaved(page);
});
