import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { createFirstVault } from '../fixtures/vault';
import { addNode } from '../fixtures/mapEditing';
import { expectStatusShown, recordStatusTexts } from '../fixtures/statusLog';

// Chromium's fake microphone, granted without asking.
test.use({
  launchOptions: {
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
  },
});
test.describe.configure({ timeout: 180_000 });

const notesWindow = (page: Page) => page.getByRole('dialog', { name: 'Notes' });

test('a recording from the fake microphone is sealed, attached and plays back', async ({ page }) => {
  await registerNewAccount(page, 'vn', 'correct horse battery staple');
  await createFirstVault(page, 'Voices');
  await addNode(page, 'Tab', 'Memo');
  // Narrow screens offer the recorder in the bottom bar.
  await page.setViewportSize({ width: 390, height: 800 });
  await page.locator('.mm-mobile-bottombar').getByRole('button', { name: 'Record', exact: true }).click();
  const sheet = page.getByRole('dialog', { name: 'Record audio' });
  await sheet.getByRole('button', { name: 'Start recording' }).click();
  await expect(sheet.getByText('00:01')).toBeVisible();
  await sheet.getByRole('button', { name: 'Stop recording' }).click();
  await sheet.getByPlaceholder('Name this recording…').fill('standup');
  const statusTexts = await recordStatusTexts(page);
  await sheet.getByRole('button', { name: 'Save & Upload' }).click();
  await expectStatusShown(statusTexts, '1 encrypted file attached');

  await page.setViewportSize({ width: 1280, height: 800 });
  await page.keyboard.press('F3');
  await notesWindow(page).getByRole('button', { name: /Details/ }).click();
  await notesWindow(page).getByRole('button', { name: 'standup.webm' }).click();
  const player = page.getByRole('dialog', { name: 'standup.webm' }).locator('audio');
  await expect(player).toBeVisible();
  await expect.poll(() => player.evaluate((audio: HTMLAudioElement) => audio.readyState)).toBeGreaterThan(0);
});
