import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 240_000 });
test.use({ guidedTour: true });

const card = (page: Page) => page.getByRole('dialog').filter({ hasText: /Step \d of 8/ });
const tourState = (page: Page) => page.evaluate(() => JSON.parse(localStorage.getItem('quorrelstead-onboarding') ?? 'null')?.state);

async function expectStep(page: Page, step: number, title: string) {
  await expect(card(page)).toContainText(`Step ${step} of 8`);
  await expect(page.getByRole('dialog', { name: title })).toBeVisible();
}

test('a new account walks all eight steps with Next', async ({ page }) => {
  await registerNewAccount(page, 'tour', PASSPHRASE);
  await expectStep(page, 1, 'Start here');
  await card(page).getByRole('button', { name: 'Next' }).click();
  await expectStep(page, 2, 'Or import a file');
  await card(page).getByRole('button', { name: 'Got it' }).click();
  await expect(card(page)).toHaveCount(0); // the next two steps belong to the editor

  await page.getByRole('button', { name: 'Create your first vault' }).click();
  await page.getByPlaceholder('Vault name...').fill('Tour map');
  await page.getByRole('button', { name: 'Create', exact: true }).click();
  await expectStep(page, 3, 'Add your first idea');
  await card(page).getByRole('button', { name: 'Next' }).click();
  await expectStep(page, 4, 'Save your changes');
  await card(page).getByRole('button', { name: 'Next' }).click();
  await expect(card(page)).toHaveCount(0);

  await page.getByRole('button', { name: 'Back' }).click();
  await expectStep(page, 5, 'Your account settings');
  await card(page).getByRole('button', { name: 'Next' }).click();
  await expectStep(page, 6, 'Grid or table');
  await card(page).getByRole('button', { name: 'Next' }).click();
  await expectStep(page, 7, 'Manage a vault');
  await card(page).getByRole('button', { name: 'Next' }).click();
  await expectStep(page, 8, 'Customize a vault');
  await card(page).getByRole('button', { name: "Got it, I'm done" }).click();
  await expect(card(page)).toHaveCount(0);
  expect(await tourState(page)).toMatchObject({ active: false, completed: true });
});

test('Escape and Skip tour end the tour for good', async ({ page }) => {
  await registerNewAccount(page, 'skip', PASSPHRASE);
  await expectStep(page, 1, 'Start here');
  await page.keyboard.press('Escape');
  await expect(card(page)).toHaveCount(0);
  expect(await tourState(page)).toMatchObject({ active: false, completed: true });
  await page.reload();
  await page.getByRole('dialog', { name: 'Unlock Vault' }).getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('dialog', { name: 'Unlock Vault' }).getByRole('button', { name: 'Unlock' }).click();
  await expect(page.getByRole('button', { name: 'Create your first vault' })).toBeVisible({ timeout: 90_000 });
  await page.waitForTimeout(500);
  await expect(card(page)).toHaveCount(0);

  // A second browser of the same person: Skip tour does the same.
  await page.evaluate(() => localStorage.removeItem('quorrelstead-onboarding'));
  await page.reload();
  await page.getByRole('dialog', { name: 'Unlock Vault' }).getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('dialog', { name: 'Unlock Vault' }).getByRole('button', { name: 'Unlock' }).click();
  await expectStep(page, 1, 'Start here');
  await card(page).getByRole('button', { name: 'Skip tour' }).click();
  await expect(card(page)).toHaveCount(0);
  expect(await tourState(page)).toMatchObject({ active: false, completed: true });
});

test('a step whose target is missing ends the tour after four seconds', async ({ page }) => {
  await registerNewAccount(page, 'gone', PASSPHRASE);
  await expectStep(page, 1, 'Start here');
  // Step 7 points at a vault's action icons, which an empty list does not have.
  await page.evaluate(() =>
    localStorage.setItem('quorrelstead-onboarding', JSON.stringify({ state: { active: true, completed: false, stepIndex: 6 }, version: 0 })),
  );
  await page.reload();
  await page.getByRole('dialog', { name: 'Unlock Vault' }).getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
  await page.getByRole('dialog', { name: 'Unlock Vault' }).getByRole('button', { name: 'Unlock' }).click();
  await expect(page.getByRole('button', { name: 'Create your first vault' })).toBeVisible({ timeout: 90_000 });
  await expect.poll(() => tourState(page), { timeout: 10_000 }).toMatchObject({ active: false, completed: true });
  await expect(card(page)).toHaveCount(0);
});
