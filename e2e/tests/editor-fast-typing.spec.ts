import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { createFirstVault } from '../fixtures/vault';
import { waitForAllSaved } from '../fixtures/mapEditing';
import { openTallMap } from '../fixtures/tallMap';

// A fast typist names a node in the same breath as the key that makes or
// opens it: no key may fall between the key and the name field.

const PASSPHRASE = 'correct horse battery staple';
// Argon2id runs on the page's thread: registration and unlock take seconds on a busy machine.
const KEY_WORK_TIMEOUT = 90_000;

test.describe.configure({ timeout: 180_000 });

/** Each key opens the name field of a node (a new one, or the selected one for F2); the name is typed at once. */
const OPENING_KEYS = [
  { key: 'Tab', name: 'alpha secret tab' },
  { key: 'Shift+Tab', name: 'alpha secret shift tab' },
  { key: 'Enter', name: 'alpha secret enter' },
  { key: 'Insert', name: 'alpha secret insert' },
  // F2 renames the selected node: the typing goes after its name.
  { key: 'F2', name: ' and more' },
];

async function typeAfterEachKey(page: Page, delay: number): Promise<void> {
  for (const { key, name } of OPENING_KEYS) {
    await page.keyboard.press(key);
    await page.keyboard.type(name, { delay });
    await page.keyboard.press('Enter', { delay });
  }
}

// Tab from the root, then each key acts on the node named just before it: F2 adds to the last name.
const expectedNames = ['alpha secret tab', 'alpha secret shift tab', 'alpha secret enter', 'alpha secret insert and more'];

const nodeTexts = (page: Page) => page.locator('[data-node] .mm-node-text').allTextContents();

test('keys typed right after Tab, Shift+Tab, Enter, Insert and F2 all reach the name, in order, and are stored', async ({ page }) => {
  await registerNewAccount(page, 'fast', PASSPHRASE);
  await createFirstVault(page, 'Typing');

  for (const delay of [0, 40]) {
    await page.keyboard.press('Home');
    await typeAfterEachKey(page, delay);
    await expect.poll(() => nodeTexts(page), `typed ${delay} ms apart`).toEqual(expect.arrayContaining(expectedNames));
  }
  await expect(page.locator('.mm-edit-textarea')).toHaveCount(0);
  await waitForAllSaved(page);

  await page.reload();
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
  await expect(page.locator('[data-node="root"]')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  const stored = await nodeTexts(page);
  for (const name of expectedNames) expect(stored.filter((text) => text === name), name).toHaveLength(2);
  expect(stored).toHaveLength(1 + 2 * expectedNames.length);
});

test('a new node far outside the drawn part of a tall map keeps every key typed before its field is drawn', async ({ page }) => {
  await registerNewAccount(page, 'fastfar', PASSPHRASE);
  await openTallMap(page, 'Tall typing', 150);
  await expect(page.locator('svg.mm-canvas')).toHaveAttribute('data-partial', 'true');
  await page.keyboard.press('Home');
  // The root's new child goes to the foot of its column, beyond what is drawn until the view pans there.
  await page.keyboard.press('Tab');
  await page.keyboard.type('alpha secret far');
  await page.keyboard.press('Enter');
  const selected = page.locator('[data-node].mm-selected');
  await expect(selected).toHaveText('alpha secret far');
  await expect(selected).toBeInViewport();
  await expect(page.locator('[role="dialog"]')).toHaveCount(0);
});

/** Keys that open a dialog with a field, and that field: what is typed at once must land in it, not on the map. */
const DIALOG_FIELDS = [
  { key: 'u', field: 'https://…', text: 'example.org/plan' },
  { key: 'Control+k', field: 'Search vaults…', text: 'plan' },
  { key: 't', field: 'Add label…', text: 'urgent' },
  { key: 'i', field: 'Search 120 icons…', text: 'star' },
  { key: 'Control+f', field: 'Search nodes…', text: 'plan' },
];

test('keys typed right after the key that opens a dialog reach its field and leave the map alone', async ({ page }) => {
  await registerNewAccount(page, 'fastdlg', PASSPHRASE);
  await createFirstVault(page, 'Dialogs');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Plan');
  await page.keyboard.press('Enter');
  await waitForAllSaved(page);
  const mapBefore = await page.locator('svg.mm-canvas [data-node]').evaluateAll((nodes) => nodes.map((node) => node.outerHTML));

  for (const { key, field, text } of DIALOG_FIELDS) {
    await page.keyboard.press(key);
    await page.keyboard.type(text);
    await expect(page.getByPlaceholder(field, { exact: true }), key).toHaveValue(text);
    await expect(page.getByPlaceholder(field, { exact: true }), key).toBeFocused();
    await page.keyboard.press('Escape');
    await expect(page.getByPlaceholder(field, { exact: true }), key).toHaveCount(0);
  }
  expect(await page.locator('svg.mm-canvas [data-node]').evaluateAll((nodes) => nodes.map((node) => node.outerHTML))).toEqual(mapBefore);
});

test('Tab typed while naming a node ends the name and names a new child with the keys that follow', async ({ page }) => {
  await registerNewAccount(page, 'fasttab', PASSPHRASE);
  await createFirstVault(page, 'Outline');

  // Every name is typed straight after the Tab that ends the one before: no key may run as a command.
  await page.keyboard.press('Tab');
  await page.keyboard.type('Plan');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Deep dive');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Pick tools');
  await page.keyboard.press('Enter');

  await expect.poll(() => nodeTexts(page)).toEqual(['Outline', 'Plan', 'Deep dive', 'Pick tools']);
  await expect(page.locator('.mm-edit-textarea')).toHaveCount(0);
  await expect(page.getByRole('dialog')).toHaveCount(0);
  // Each is the child of the one before: drawn one level further right.
  const lefts = await page.locator('[data-node]').evaluateAll((nodes) => nodes.map((node) => node.getBoundingClientRect().left));
  for (let level = 1; level < lefts.length; level++) expect(lefts[level]).toBeGreaterThan(lefts[level - 1]);
  await expect(page.locator('.mm-statusbar')).toContainText('Selected: Pick tools');
});
