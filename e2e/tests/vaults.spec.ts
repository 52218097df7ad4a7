import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 180_000 });

const register = (page: Page) => registerNewAccount(page, 'vl', PASSPHRASE);

async function createAndReturn(page: Page, name: string): Promise<void> {
  await page.getByRole('button', { name: 'New' }).click();
  await page.getByRole('menuitem', { name: /Mind map/ }).click();
  await page.getByPlaceholder('Vault name...').fill(name);
  await page.getByPlaceholder('Vault name...').press('Enter');
  await expect(page.locator('[data-node="root"]')).toBeVisible();
  await page.getByRole('button', { name: 'Back' }).click();
  await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible();
}

const rows = (page: Page) => page.locator('[data-vault-id]');

test('vault list: empty state, create, search, table view kept, rename, delete', async ({ page }) => {
  await register(page);
  await expect(page.getByText('Welcome — your vault is ready.')).toBeVisible();
  await expect(page.getByText('No vaults yet.')).toBeVisible();
  await createAndReturn(page, 'Garden plan');
  await createAndReturn(page, 'Recipes');
  await expect(rows(page)).toHaveCount(2);
  await expect(page.getByText('2 vaults')).toBeVisible();

  const search = page.getByPlaceholder('Search by name, note or label…');
  await search.fill('garden');
  await expect(rows(page)).toHaveCount(1);
  await expect(page.getByText('1 of 2 vaults')).toBeVisible();
  await search.fill('nothing here');
  await expect(page.getByText('No vaults match "nothing here"')).toBeVisible();
  await page.getByRole('button', { name: 'Clear search' }).last().click();
  await expect(rows(page)).toHaveCount(2);

  await page.getByTitle('Table view').click();
  await page.reload();
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
  await expect(page.locator('[role="table"][data-view="table"]')).toBeVisible({ timeout: 90_000 });
  await expect(page.getByRole('columnheader')).toHaveText(['', 'Preview', 'Name', 'Updated', 'Stats', 'Actions']);

  const recipes = rows(page).filter({ hasText: 'Recipes' });
  await recipes.getByTitle('Rename vault').click();
  await page.getByLabel('New title').fill('Cookbook');
  await page.getByLabel('New title').press('Enter');
  await expect(rows(page).filter({ hasText: 'Cookbook' })).toHaveCount(1);

  // On a phone the actions go on one line under the name, which keeps the width beside the thumbnail.
  const desktop = page.viewportSize()!;
  await page.setViewportSize({ width: 375, height: 800 });
  const cookbook = rows(page).filter({ hasText: 'Cookbook' });
  const actionTops = await cookbook.locator('[data-tour="vault-actions"] button').evaluateAll((buttons) => buttons.map((button) => Math.round(button.getBoundingClientRect().top)));
  expect(actionTops).toHaveLength(5);
  expect(new Set(actionTops).size).toBe(1);
  expect((await cookbook.getByRole('button', { name: 'Cookbook', exact: true }).boundingBox())!.width).toBeGreaterThan(180);
  // The header's buttons keep their words on one line, inside the window.
  for (const name of ['Settings', 'Log out']) {
    const button = page.locator('header').getByRole('button', { name, exact: true });
    const lineHeight = await button.evaluate((element) => parseFloat(getComputedStyle(element).lineHeight));
    const box = (await button.boundingBox())!;
    expect(box.height, name).toBeLessThan(2 * lineHeight);
    expect(box.x + box.width, name).toBeLessThanOrEqual(375);
  }
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(375);
  await page.setViewportSize(desktop);

  await rows(page).filter({ hasText: 'Garden plan' }).getByTitle('Delete vault').click();
  await expect(page.getByText('Permanently delete "Garden plan" and all of its stored versions? This cannot be undone.')).toBeVisible();
  await page.getByRole('dialog').getByRole('button', { name: 'Delete vault' }).click();
  await expect(rows(page)).toHaveCount(1);
  await expect(page.getByText('1 vaults')).toBeVisible();

  // The new title is what the editor opens.
  await rows(page).getByRole('button', { name: 'Cookbook', exact: true }).click();
  await expect(page.getByLabel('Vault title')).toHaveValue('Cookbook');
});

test('vault list: an older version opens from the list in the editor', async ({ page }) => {
  await register(page);
  await createAndReturn(page, 'Versioned');
  await rows(page).getByText('Versioned', { exact: true }).click();
  await expect(page.locator('[data-node="root"]')).toBeVisible();
  await page.keyboard.press('Tab');
  await page.locator('.mm-edit-textarea').fill('Later');
  await page.locator('.mm-edit-textarea').press('Enter');
  await expect(page.locator('.mm-version-label')).toHaveText('v2', { timeout: 20_000 });
  await page.getByRole('button', { name: 'Back' }).click();

  await rows(page).getByTitle('Version history').click();
  const panel = page.getByRole('complementary', { name: 'Version History' });
  await panel.locator('.mm-version-row', { hasText: 'v1' }).getByRole('button', { name: 'Load' }).click();
  await expect(page).toHaveURL(/\/vaults\/[^/?]+\?version_id=/);
  await expect(page.locator('[data-node="root"]')).toBeVisible();
  await expect(page.locator('[data-node]', { hasText: 'Later' })).toHaveCount(0);
  await expect(page.locator('.mm-version-label')).toHaveText('v1');

  // Edited and saved, the old version became the newest: a reload opens it, not the version it came from.
  await page.locator('[data-node="root"]').click();
  await page.keyboard.press('Tab');
  await page.keyboard.type('Restored edit');
  await page.keyboard.press('Enter');
  await expect(page.locator('.mm-version-label')).toHaveText('v3', { timeout: 20_000 });
  await page.reload();
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
  await expect(page.locator('[data-node]', { hasText: 'Restored edit' })).toHaveCount(1, { timeout: 90_000 });
  await expect(page.locator('.mm-version-label')).toHaveText('v3');
});

test('vault list: a detective board is made from the New menu and found by the word board; row labels show and are searched; the settings button opens', async ({ page }) => {
  await register(page);
  await createAndReturn(page, 'Plain map');

  await page.getByRole('button', { name: 'New' }).click();
  await expect(page.getByRole('menuitem', { name: /Detective board/ })).toContainText('Evidence board with cards & connections');
  await page.getByRole('heading', { name: 'Your Vaults' }).click();
  await expect(page.getByRole('menu')).toHaveCount(0);

  await page.getByRole('button', { name: 'New' }).click();
  await page.getByRole('menuitem', { name: /Detective board/ }).click();
  await expect(page.getByRole('heading', { name: 'New evidence board' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Create board' })).toBeDisabled();
  await page.getByPlaceholder('Board name...').fill('Cold case');
  await page.getByRole('button', { name: 'Create board' }).click();
  await expect(page).toHaveURL(/\/boards\/[^/?]+$/);
  const boardId = decodeURIComponent(new URL(page.url()).pathname.split('/').pop()!);

  // Back in the app's own history: the session keys stay in memory.
  await page.goBack();
  await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible();
  await expect(rows(page)).toHaveCount(2);
  await page.getByPlaceholder('Search by name, note or label…').fill('board');
  await expect(rows(page)).toHaveCount(1);
  await expect(rows(page).first()).toHaveAttribute('data-vault-id', boardId);
  await expect(rows(page).first()).toContainText('Cold case');

  // A board card leads to no map-only action, and shows no chip for its own label.
  const board = page.locator(`[data-vault-id="${boardId}"]`);
  await expect(board.getByTitle('Share exports')).toHaveCount(0);
  await expect(board.getByTitle('Version history')).toHaveCount(0);
  await expect(board.getByText('__board__')).toHaveCount(0);

  // Labels from a card's settings show on the card and are found by the search; the board keeps its own label.
  await page.getByPlaceholder('Search by name, note or label…').fill('');
  const plain = rows(page).filter({ hasText: 'Plain map' });
  for (const label of [' Urgent', 'home', 'urgent ']) {
    await plain.getByPlaceholder('Add label…').fill(label);
    await page.keyboard.press('Enter');
  }
  await plain.getByTitle('Save settings').click();
  await expect(plain.getByText('Unsaved settings')).toHaveCount(0);
  await expect(plain.locator('[data-tour="vault-details"]').getByText(/^(urgent|home)$/)).toHaveText(['urgent', 'home']);
  await page.getByPlaceholder('Search by name, note or label…').fill('board');
  await expect(rows(page)).toHaveCount(1);
  await page.getByPlaceholder('Search by name, note or label…').fill('urgent');
  await expect(rows(page)).toHaveCount(1);
  await expect(rows(page).first()).toContainText('Plain map');

  await page.getByTestId('open-settings').click();
  await expect(page.getByRole('dialog', { name: 'Settings' })).toBeVisible();
});

test('vault list: the "Shared with me" card counts imported vaults and toggles its filter', async ({ page }) => {
  await register(page);
  await createAndReturn(page, 'Mine');
  await createAndReturn(page, 'From a friend');

  // A vault that came from a share carries the imported label; set it as the share import does.
  const friendId = await rows(page).filter({ hasText: 'From a friend' }).getAttribute('data-vault-id');
  const status = await page.evaluate(async (id) => {
    const token = JSON.parse(localStorage.getItem('quorrelstead-auth')!).state.accessToken as string;
    const response = await fetch(`/api/mindmaps/${encodeURIComponent(id!)}/meta`, {
      method: 'PUT',
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: JSON.stringify({ vault_labels: ['__imported__'] }),
    });
    return response.status;
  }, friendId);
  expect(status).toBe(200);
  // The list loads again when the page is entered again inside the app.
  await rows(page).filter({ hasText: 'Mine' }).getByText('Mine', { exact: true }).click();
  await expect(page.locator('[data-node="root"]')).toBeVisible();
  await page.getByRole('button', { name: 'Back' }).click();

  const card = page.getByRole('button', { name: /^Shared with me/ });
  await expect(card).toHaveText('Shared with me1 vault imported from a share · click to show');
  await expect(page.getByRole('button', { name: /^I’m sharing/ })).toHaveCount(0);
  await card.click();
  await expect(card).toHaveAttribute('aria-pressed', 'true');
  await expect(card).toContainText('· showing these');
  await expect(rows(page)).toHaveCount(1);
  await expect(rows(page).first()).toContainText('From a friend');
  await card.click();
  await expect(rows(page)).toHaveCount(2);
});
