import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import type { Page, Request } from '@playwright/test';
import { registerNewAccount } from '../fixtures/account';
import { expect, SupportClient, test } from '../fixtures/supportTeam';

const PASSPHRASE = 'correct horse battery staple';
const UNAVAILABLE = 'Support messaging is unavailable right now. Please try again later.';

test.describe.configure({ timeout: 180_000 });

const bell = (page: Page) => page.getByRole('button', { name: /^Messages/ });
const inbox = (page: Page) => page.getByRole('dialog', { name: 'Messages' });

/** Writes a thread through the inbox and answers the id the service gave it. */
async function writeThread(page: Page, subject: string, body: string): Promise<string> {
  await inbox(page).getByRole('button', { name: 'New message' }).click();
  await inbox(page).getByRole('button', { name: 'Feedback' }).click();
  await inbox(page).getByPlaceholder('Subject').fill(subject);
  await inbox(page).getByPlaceholder('Write your message…').fill(body);
  const created = page.waitForResponse((r) => r.url().endsWith('/api/messages') && r.request().method() === 'POST');
  await inbox(page).getByRole('button', { name: 'Send' }).click();
  const answer = await created;
  expect(answer.status()).toBe(201);
  await expect(inbox(page).getByRole('button', { name: new RegExp(subject) })).toBeVisible();
  return ((await answer.json()) as { id: string }).id;
}

/** Every byte the service keeps on disk: the database, its journal and stored objects. */
async function serviceData(dir: string): Promise<string> {
  const entries = await readdir(dir, { recursive: true, withFileTypes: true });
  const files = entries.filter((entry) => entry.isFile()).map((entry) => path.join(entry.parentPath, entry.name));
  return (await Promise.all(files.map((file) => readFile(file, 'latin1')))).join('\n');
}

/** The bearer token the page sends, read from its next signed-in request. */
async function bearerOf(page: Page): Promise<string> {
  const request: Request = await page.waitForRequest((r) => r.url().includes('/api/') && !!r.headers()['authorization']);
  return request.headers()['authorization'];
}

test('a thread travels sealed both ways: support reads it, answers in Markdown, the bell counts it and delete removes it', async ({ page, request, service }) => {
  await registerNewAccount(page, 'sm', PASSPHRASE);
  await expect(bell(page)).toHaveAttribute('aria-label', 'Messages');
  await bell(page).click();
  await expect(inbox(page).getByText('No messages yet. Use “New message” to reach support.')).toBeVisible();

  const subject = 'Sync stalls on the laptop';
  const body = 'Since Tuesday the **laptop** stops syncing after a minute.';
  const id = await writeThread(page, subject, body);
  await expect(inbox(page).getByText('Since Tuesday the **laptop** stops syncing after a minute.')).toBeVisible();

  // The service keeps only sealed texts.
  const stored = await serviceData(service.dataDir);
  expect(stored).not.toContain('Sync stalls');
  expect(stored).not.toContain('Since Tuesday');

  const support = new SupportClient(request);
  const opened = await support.read(id);
  expect(opened.subject).toBe(subject);
  expect(opened.bodies).toEqual([body]);
  await support.reply(
    id,
    opened.threadKey,
    '### Try this\n\n1. Sign out\n2. Sign in **again**\n\nSee [the guide](https://example.com/guide).\n\n' +
      '<img src=x onerror="window.__imgRan = true"> [click me](javascript:window.__linkRan=true)',
  );

  await page.keyboard.press('Escape');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await expect(bell(page)).toHaveAttribute('aria-label', 'Messages, 1 unread');
  await expect(page.getByTestId('bell-badge')).toHaveText('1');

  await bell(page).click();
  await inbox(page).getByRole('button', { name: new RegExp(subject) }).click();
  const reply = inbox(page).getByTestId('message-bubble').nth(1);
  await expect(reply.getByText('Ada from Support')).toBeVisible();
  await expect(reply.locator('.message-markdown h3')).toHaveText('Try this');
  await expect(reply.locator('.message-markdown ol li')).toHaveCount(2);
  await expect(reply.locator('.message-markdown strong')).toHaveText('again');
  const guide = reply.getByRole('link', { name: 'the guide' });
  await expect(guide).toHaveAttribute('target', '_blank');
  await expect(guide).toHaveAttribute('rel', 'noopener noreferrer nofollow');

  // The hostile parts are inert: no picture, no script address, nothing ran.
  await expect(reply.locator('img')).toHaveCount(0);
  const hostileLink = reply.getByText('click me');
  expect(await hostileLink.getAttribute('href')).toBeNull();
  await hostileLink.click();
  expect(await page.evaluate(() => [(window as { __imgRan?: boolean }).__imgRan, (window as { __linkRan?: boolean }).__linkRan])).toEqual([undefined, undefined]);
  await expect(bell(page)).toHaveAttribute('aria-label', 'Messages');

  await inbox(page).getByPlaceholder('Write your reply…').fill('Thanks, that worked.');
  await inbox(page).getByRole('button', { name: 'Reply' }).click();
  await expect(inbox(page).getByTestId('message-bubble')).toHaveCount(3);
  expect((await support.read(id)).bodies[2]).toBe('Thanks, that worked.');

  await inbox(page).getByRole('button', { name: 'Delete' }).click();
  await page.getByRole('dialog', { name: 'Delete this conversation?' }).getByRole('button', { name: 'Delete' }).click();
  await expect(inbox(page).getByText('No messages yet. Use “New message” to reach support.')).toBeVisible();
  expect((await support.read(id)).bodies).toHaveLength(3);
});

test('support keys other than the pinned ones stop sending before any thread request', async ({ page, request }) => {
  await registerNewAccount(page, 'sk', PASSPHRASE);
  const other = await request.post('/__test/faults', {
    data: {
      method: 'GET',
      path: '/api/public/admin-key',
      patch: { classical_public_key: Buffer.alloc(32, 5).toString('base64'), pq_public_key: Buffer.alloc(1184, 6).toString('base64') },
    },
  });
  expect(other.status()).toBe(201);
  const threadRequests: string[] = [];
  page.on('request', (r) => {
    if (r.method() === 'POST' && r.url().includes('/api/messages')) threadRequests.push(r.url());
  });

  // On a phone the form is taller than the inbox, so Send sits below its top: the error must come into view.
  await page.setViewportSize({ width: 375, height: 740 });
  await bell(page).click();
  await inbox(page).getByRole('button', { name: 'New message' }).click();
  await inbox(page).getByPlaceholder('Subject').fill('Hello');
  await inbox(page).getByPlaceholder('Write your message…').fill('Is anyone there?');
  await inbox(page).getByRole('button', { name: 'Send' }).click();
  await expect(inbox(page).getByRole('alert')).toHaveText(UNAVAILABLE);
  await expect(inbox(page).getByRole('alert')).toBeInViewport();
  await expect(inbox(page).getByPlaceholder('Subject')).toHaveValue('Hello');
  expect(threadRequests).toEqual([]);
});

test('texts that do not open fall back while the rest works, and another account gets 404 for every thread call', async ({ browser, page, request }) => {
  await registerNewAccount(page, 'sb', PASSPHRASE);
  const token = bearerOf(page);
  await bell(page).click();
  const ownerToken = await token;
  const id = await writeThread(page, 'Readable thread', 'First words');

  // A thread whose envelope was made for some other key pair.
  const random = (bytes: number) => Buffer.from(Array.from({ length: bytes }, (_, i) => (i * 7 + 3) & 0xff)).toString('base64');
  const envelope = { wrapped_dek: random(60), eph_classical: random(32), eph_pq: random(1088) };
  const foreign = await request.post('/api/messages', {
    headers: { authorization: ownerToken },
    data: { subject: random(40), body_md: random(40), topic: 'support', user_envelope: envelope, admin_envelope: envelope },
  });
  expect(foreign.status()).toBe(201);
  const support = new SupportClient(request);
  const opened = await support.read(id);
  await support.reply(id, opened.threadKey, '', random(48));
  await support.reply(id, opened.threadKey, 'Still here');

  await page.keyboard.press('Escape');
  await bell(page).click();
  const rows = inbox(page).getByRole('listitem');
  await expect(rows).toHaveCount(2);
  await expect(rows.filter({ hasText: 'Unable to decrypt' })).toHaveCount(1);
  await rows.filter({ hasText: 'Unable to decrypt' }).getByRole('button').click();
  await expect(inbox(page).getByRole('alert')).toBeVisible();
  await inbox(page).getByRole('button', { name: /Readable thread/ }).click();
  const bubbles = inbox(page).getByTestId('message-bubble');
  await expect(bubbles).toHaveCount(3);
  await expect(bubbles.nth(0)).toContainText('First words');
  await expect(bubbles.nth(1)).toContainText('Unable to decrypt this message');
  await expect(bubbles.nth(2)).toContainText('Still here');

  const intruderContext = await browser.newContext();
  const intruderPage = await intruderContext.newPage();
  await registerNewAccount(intruderPage, 'sx', PASSPHRASE);
  const intruderToken = bearerOf(intruderPage);
  await intruderPage.evaluate(() => window.dispatchEvent(new Event('focus')));
  const headers = { authorization: await intruderToken };
  const thread = `/api/messages/${encodeURIComponent(id)}`;
  const calls = [
    ['read', () => request.get(thread, { headers })],
    ['reply', () => request.post(`${thread}/replies`, { headers, data: { body_md: random(40) } })],
    ['delete', () => request.delete(thread, { headers })],
  ] as const;
  for (const [name, call] of calls) expect((await call()).status(), name).toBe(404);
  const intruderList = await request.get('/api/messages?state=all&limit=50', { headers });
  expect(await intruderList.json()).toEqual([]);
  await intruderContext.close();

  const ownerList = await request.get('/api/messages?state=all&limit=50', { headers: { authorization: ownerToken } });
  expect(((await ownerList.json()) as unknown[]).length).toBe(2);
  expect((await support.read(id)).bodies).toHaveLength(3);
});
