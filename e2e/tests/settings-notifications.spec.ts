import type { APIRequestContext, Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 240_000 });

const settings = (page: Page) => page.getByRole('dialog', { name: 'Settings' });

async function seed(request: APIRequestContext, username: string, event_type: string, object_label_safe = '') {
  const answer = await request.post('/__test/notifications', {
    data: { username, event_type, category: 'sharing', priority: 'high', object_label_safe },
  });
  expect(answer.status()).toBe(201);
  return (await answer.json()).id as string;
}

const accessToken = (page: Page) => page.evaluate(() => JSON.parse(localStorage.getItem('quorrelstead-auth')!).state.accessToken as string);

test('notifications: seeded entries with badges, read, saved, done, filters and Mark all read', async ({ page }) => {
  const username = await registerNewAccount(page, 'bell', PASSPHRASE);
  await seed(page.request, username, 'share_created', 'Garden plan');
  await seed(page.request, username, 'share_revoked');
  await seed(page.request, username, 'security_alerts', 'Password changed');

  await page.getByTestId('open-settings').click();
  await settings(page).getByRole('tab', { name: 'Notifications' }).click();
  const tab = settings(page);
  const inbox = tab.getByRole('region', { name: 'Inbox' });
  const entry = (title: string) => inbox.getByRole('listitem', { name: title });

  await expect(inbox.getByRole('listitem')).toHaveCount(3);
  await expect(entry('Share Revoked')).toContainText('Unread');
  await expect(entry('Share Revoked')).toContainText('Share Revoked · Sharing · ');
  await expect(entry('Garden plan')).toContainText('high');

  await entry('Garden plan').getByRole('button', { name: 'Mark read' }).click();
  await expect(entry('Garden plan')).toHaveCount(0); // the filter shows unread ones only
  await entry('Share Revoked').getByRole('button', { name: 'Save' }).click();
  await expect(entry('Share Revoked')).toContainText('Saved');
  await entry('Password changed').getByRole('button', { name: 'Done' }).click();
  await expect(entry('Password changed').getByRole('button', { name: 'Reopen' })).toBeVisible();

  await tab.getByLabel('Filter').selectOption('all');
  await expect(inbox.getByRole('listitem')).toHaveCount(3);
  await expect(entry('Garden plan')).toContainText('Read');
  await expect(entry('Garden plan').getByRole('button', { name: 'Mark unread' })).toBeVisible();
  await tab.getByLabel('Filter').selectOption('saved');
  await expect(inbox.getByRole('listitem')).toHaveCount(1);
  await expect(entry('Share Revoked')).toBeVisible();

  await tab.getByLabel('Filter').selectOption('unread');
  await tab.getByRole('button', { name: 'Mark all read' }).click();
  await expect(tab.getByText('No pager items for this filter yet.')).toBeVisible();
  await expect(tab.getByRole('button', { name: 'Mark all read' })).toBeDisabled();

  // Preferences: Save only while changed; a switched-off event is no longer recorded.
  const prefs = tab.getByRole('region', { name: 'Notification preferences' });
  const save = prefs.getByRole('button', { name: 'Save' });
  await expect(save).toBeDisabled();
  await prefs.getByRole('switch', { name: 'Share created' }).click();
  await expect(save).toBeEnabled();
  await save.click();
  await expect(save).toBeDisabled();
  const skipped = await page.request.post('/__test/notifications', { data: { username, event_type: 'share_created' } });
  expect((await skipped.json()).id).toBeNull();
  await page.keyboard.press('Escape');
  await page.getByTestId('open-settings').click();
  await settings(page).getByRole('tab', { name: 'Notifications' }).click();
  await expect(settings(page).getByRole('switch', { name: 'Share created' })).not.toBeChecked();
});

test("another account's notification id answers 404 and stays unchanged", async ({ page, browser, baseURL }) => {
  const owner = await registerNewAccount(page, 'own', PASSPHRASE);
  const id = await seed(page.request, owner, 'share_created', 'Private');
  const ownerToken = await accessToken(page);

  const context = await browser.newContext({ baseURL });
  const intruder = await context.newPage();
  await registerNewAccount(intruder, 'other', PASSPHRASE);
  const intruderToken = await accessToken(intruder);
  for (const flag of ['read', 'saved', 'done']) {
    const answer = await intruder.request.patch(`/api/notifications/${id}/${flag}`, {
      headers: { Authorization: `Bearer ${intruderToken}` },
      data: { value: true },
    });
    expect(answer.status(), flag).toBe(404);
  }
  await context.close();

  const listed = await (
    await page.request.get('/api/notifications?state=all&limit=8', { headers: { Authorization: `Bearer ${ownerToken}` } })
  ).json();
  expect(listed).toHaveLength(1);
  expect(listed[0]).toMatchObject({ id, unread: true, saved: false, done: false });
});
