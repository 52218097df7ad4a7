import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';

const PASSPHRASE = 'correct horse battery staple';
// Argon2id runs on the page's thread: registration and unlock take seconds on a busy machine.
const KEY_WORK_TIMEOUT = 90_000;

test.describe.configure({ timeout: 180_000 });

async function register(page: Page): Promise<void> {
  const username = `ed_${Date.now().toString(36)}${Math.random().toString(36).slice(2, 7)}`;
  await page.goto('/register');
  await page.getByLabel('Username').fill(username);
  await page.getByLabel('Password', { exact: true }).fill(PASSPHRASE);
  await page.getByLabel('Confirm password').fill(PASSPHRASE);
  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Create account' }).click();
  await expect(page.getByRole('heading', { name: 'Your Vaults' })).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
}

async function createVault(page: Page, name: string): Promise<string> {
  await page.getByRole('button', { name: 'Create your first vault' }).click();
  await page.getByPlaceholder('Vault name...').fill(name);
  await page.getByRole('button', { name: 'Create', exact: true }).click();
  await expect(page).toHaveURL(/\/vaults\/[^/?]+$/);
  await expect(page.locator('[data-node="root"]')).toBeVisible();
  return decodeURIComponent(new URL(page.url()).pathname.split('/').pop()!);
}

/** Adds a node with a key (Tab: child, Enter: sibling) and names it in the in-place editor. */
async function addNode(page: Page, key: 'Tab' | 'Enter', text: string): Promise<void> {
  await page.keyboard.press(key);
  const field = page.locator('.mm-edit-textarea');
  await expect(field).toBeFocused();
  await field.fill(text);
  await field.press('Enter');
  await expect(field).toHaveCount(0);
}

async function unlock(page: Page): Promise<void> {
  await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Unlock' }).click();
}

const saveButton = (page: Page) => page.locator('button[data-state]');

async function waitForSaved(page: Page): Promise<void> {
  await expect(saveButton(page)).toHaveAttribute('data-state', 'saved', { timeout: 20_000 });
}

async function filesUnder(dir: string): Promise<string[]> {
  const entries = await readdir(dir, { withFileTypes: true, recursive: true });
  return entries.filter((entry) => entry.isFile()).map((entry) => path.join(entry.parentPath, entry.name));
}

const nodeTexts = (page: Page) => page.locator('[data-node]').allTextContents();

test('main road: create, edit, autosave, reload, unlock, same map; the service keeps ciphertext only', async ({ page, service }) => {
  await register(page);
  await createVault(page, 'Zephyrine plans');
  await addNode(page, 'Tab', 'Quokkalicious');
  await addNode(page, 'Enter', 'Wombatastic');
  await page.getByLabel('Vault title').fill('Zephyrine renamed');
  await waitForSaved(page);
  await expect(page.getByLabel('Vault title')).toHaveValue('Zephyrine renamed');

  await page.reload();
  await unlock(page);
  await expect(page.locator('[data-node="root"]')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await expect.poll(() => nodeTexts(page)).toEqual(expect.arrayContaining([
    expect.stringContaining('Zephyrine plans'),
    expect.stringContaining('Quokkalicious'),
    expect.stringContaining('Wombatastic'),
  ]));
  await expect(page.getByLabel('Vault title')).toHaveValue('Zephyrine renamed');

  // Every byte the service stored: records, journal and blobs.
  for (const file of await filesUnder(service.dataDir)) {
    const bytes = await readFile(file);
    for (const word of ['Quokkalicious', 'Wombatastic', 'Zephyrine']) {
      expect(bytes.includes(Buffer.from(word)), `${word} in ${path.relative(service.dataDir, file)}`).toBe(false);
    }
  }
});
