import type { Page } from '@playwright/test';
import { expect, test } from '../../fixtures/service';
import { registerNewAccount } from '../../fixtures/account';

// Importing through the vault list's menu against the real service: a file
// becomes a new sealed vault that opens in the editor; a refused file shows
// its banner and creates nothing.

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 180_000 });

const FREEMIND_FILE = `<map version="1.0.1">
<node TEXT="Ignored root text">
<node TEXT="Flights &amp; hotels" POSITION="left" FOLDED="false" COLOR="#ef4444">
<richcontent TYPE="NOTE"><html><head/><body><p>Book early</p></body></html></richcontent>
<node TEXT="Window seat"/>
</node>
<node TEXT="Packing list" POSITION="right"/>
</node>
</map>`;

const register = (page: Page) => registerNewAccount(page, 'fmt', PASSPHRASE);

async function importFile(page: Page, entry: string, name: string, content: string | Buffer): Promise<void> {
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('menuitem', { name: new RegExp(`^${entry}`) }).click();
  await (await chooser).setFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(content) });
}

test('a FreeMind file becomes a vault titled by its name and opens as a map', async ({ page }) => {
  await register(page);
  await importFile(page, 'FreePlane', 'Trip plan.mm', FREEMIND_FILE);

  await expect(page).toHaveURL(/\/vaults\/[^/?]+$/);
  await expect(page.locator('[data-node="root"]')).toContainText('Trip plan');
  await expect(page.locator('[data-node]')).toHaveCount(4);
  for (const text of ['Flights & hotels', 'Window seat', 'Packing list']) {
    await expect(page.locator('[data-node]', { hasText: text })).toHaveCount(1);
  }

  // Back inside the app: a reload would drop the session keys that open titles.
  await page.getByRole('button', { name: 'Back' }).click();
  await expect(page).toHaveURL(/\/vaults$/);
  await expect(page.getByText('Trip plan', { exact: true })).toBeVisible();
});

test('refused files show their banners and create no vault', async ({ page }) => {
  await register(page);
  await importFile(page, 'XMind', 'broken.xmind', 'this is no zip archive');
  await importFile(page, 'Quorrelstead', 'future.qlstead', JSON.stringify({ format: 'quorrelstead-tree', version: 2, root: {} }));

  const banners = page.getByRole('alert');
  await expect(banners).toHaveText([
    'Quorrelstead import failed: Unsupported .qlstead version: 2',
    'XMind import failed: Could not read .xmind file — not a valid ZIP archive',
  ]);
  await expect(page).toHaveURL(/\/vaults$/);
  await expect(page.getByRole('button', { name: 'Create your first vault' })).toBeVisible();
});
