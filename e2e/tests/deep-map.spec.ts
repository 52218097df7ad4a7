import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';

// A chain of nodes each the only child of the one before: as deep as an import may bring (1,000
// levels, the root included), then made deeper by hand.
test.describe.configure({ timeout: 300_000 });

const IMPORTED_ITEMS = 999;
const ADDED_BY_HAND = 150;
const DEPTH = IMPORTED_ITEMS + ADDED_BY_HAND;
const PASSWORD = 'correct horse battery staple';
const SLOW_STEP = { timeout: 120_000 };

/** A Markdown outline whose every item is indented one tab deeper than the one before. */
function deepOutline(depth: number): Buffer {
  const lines: string[] = [];
  for (let level = 1; level <= depth; level += 1) lines.push(`${'\t'.repeat(level - 1)}- Level ${level}`);
  return Buffer.from(lines.join('\n'));
}

test('a chain over a thousand levels deep is saved, and after a reload and unlock opens whole', async ({ page }) => {
  let crashed = false;
  page.on('crash', () => (crashed = true));
  await registerNewAccount(page, 'deep', PASSWORD);
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('menuitem', { name: /^Markdown/ }).click();
  await (await chooser).setFiles({ name: 'Deep chain.md', mimeType: 'text/markdown', buffer: deepOutline(IMPORTED_ITEMS) });
  await expect(page.locator('[data-node="root"]')).toBeVisible(SLOW_STEP);
  const vaultPath = new URL(page.url()).pathname;
  // The outline's items under the map's root.
  await expect(page.getByText(`${IMPORTED_ITEMS + 1} nodes`, { exact: true })).toBeVisible(SLOW_STEP);

  await page.locator('[data-node="root"]').click();
  await addNode(page, 'Tab', 'Beside the chain');
  await page.keyboard.press('Control+f');
  await page.keyboard.type(`Level ${IMPORTED_ITEMS}`);
  await expect(page.locator('.mm-search-bar')).toContainText('1/1');
  await page.keyboard.press('Escape');
  for (let level = IMPORTED_ITEMS + 1; level <= DEPTH; level += 1) {
    await page.keyboard.press('Tab');
    await page.keyboard.type(`Level ${level}`);
    await page.keyboard.press('Enter');
  }
  await expect(page.getByText(`${DEPTH + 2} nodes`, { exact: true })).toBeVisible(SLOW_STEP);
  await waitForAllSaved(page);

  await page.goto('/vaults');
  const unlock = page.getByRole('dialog', { name: 'Unlock Vault' });
  await unlock.getByPlaceholder('Enter your passphrase').fill(PASSWORD);
  await unlock.getByRole('button', { name: 'Unlock' }).click();
  await expect(unlock).toBeHidden({ timeout: 60_000 });
  // The vault list's Delete action reads as dangerous in the dark theme too.
  const deleteAction = page.getByRole('button', { name: 'Delete vault' }).first();
  expect(await deleteAction.evaluate((element) => getComputedStyle(element).color)).toBe('rgb(248, 113, 113)');

  await page.getByText('Deep chain', { exact: true }).first().click();
  await expect(page).toHaveURL(new RegExp(`${vaultPath}$`));
  await expect(page.getByText(`${DEPTH + 2} nodes`, { exact: true })).toBeVisible(SLOW_STEP);
  // The view opens at the bottom of the chain where the user left it, and goes back to the root.
  await expect(page.locator('[data-node]', { hasText: `Level ${DEPTH}` })).toBeVisible();
  await page.keyboard.press('Home');
  await expect(page.locator('[data-node]', { hasText: 'Beside the chain' })).toBeVisible();
  expect(crashed).toBe(false);
});
