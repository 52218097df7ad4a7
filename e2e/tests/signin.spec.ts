import { randomBytes } from 'node:crypto';
import type { APIRequestContext, Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';

const PASSWORD = 'correct horse battery staple';

function newUsername(prefix: string): string {
  return `${prefix}-${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 7)}`;
}

interface StoredAuth {
  accessToken: string | null;
  refreshToken: string | null;
  username: string | null;
}

/** The persisted sign-in record; a missing record holds nothing. */
async function storedAuth(page: Page): Promise<StoredAuth> {
  const text = await page.evaluate(() => localStorage.getItem('quorrelstead-auth'));
  const empty = { accessToken: null, refreshToken: null, username: null };
  return text ? { ...empty, ...(JSON.parse(text) as { state: StoredAuth }).state } : empty;
}

/** Everything the page writes to its console, to check that no secret ever lands there. */
function consoleTexts(page: Page): string[] {
  const texts: string[] = [];
  page.on('console', (message) => texts.push(message.text()));
  page.on('pageerror', (error) => texts.push(String(error)));
  return texts;
}

async function register(page: Page, username: string, password = PASSWORD) {
  await page.goto('/register');
  await page.getByPlaceholder('your_username').fill(username);
  await page.getByPlaceholder('min. 12 characters').fill(password);
  await page.getByPlaceholder('••••••••••••').fill(password);
  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Create account' }).click();
}

async function signIn(page: Page, username: string, password = PASSWORD, start: string | null = '/login') {
  if (start) await page.goto(start);
  await page.getByPlaceholder('your_username').fill(username);
  await page.getByPlaceholder('••••••••••••').fill(password);
  await page.getByRole('button', { name: 'Sign in' }).click();
}

/** Signs the page out the way the sign-in store does: tokens, name and keys go. */
async function signOut(page: Page) {
  await page.evaluate(() => localStorage.removeItem('quorrelstead-auth'));
  await page.goto('/login');
}

async function journal(request: APIRequestContext): Promise<{ method: string; path: string }[]> {
  return (await (await request.get('/__test/journal')).json()) as { method: string; path: string }[];
}

async function addFault(request: APIRequestContext, fault: Record<string, unknown>) {
  expect((await request.post('/__test/faults', { data: fault })).ok()).toBe(true);
}

test.afterEach(async ({ request }) => {
  await request.delete('/__test/faults');
});

test('register, sign out, sign in with the password; nothing secret reaches the service or the console', async ({ page }) => {
  const username = newUsername('ada');
  const texts = consoleTexts(page);
  const bodies: string[] = [];
  page.on('request', (request) => bodies.push(request.postData() ?? ''));

  await register(page, username);
  await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });
  const registered = await storedAuth(page);
  expect(registered).toMatchObject({ username });
  expect(registered.accessToken).toBeTruthy();

  await signOut(page);
  await signIn(page, `  ${username} `);
  await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });
  const signedIn = await storedAuth(page);
  expect(signedIn.username).toBe(username);

  expect(bodies.join('\n')).not.toContain(PASSWORD);
  const secrets = [PASSWORD, registered.accessToken!, registered.refreshToken!, signedIn.accessToken!, signedIn.refreshToken!];
  for (const text of texts) for (const secret of secrets) expect(text).not.toContain(secret);
});

test.describe('refusals stay on the page with their message', () => {
  test('a wrong password shows the service text, stores nothing and never refreshes stale tokens', async ({ page, request }) => {
    const username = newUsername('bob');
    await register(page, username);
    await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });
    // Last run's tokens, already refused by the service, stay in storage as on a desktop start.
    await page.evaluate(() =>
      localStorage.setItem(
        'quorrelstead-auth',
        JSON.stringify({ state: { accessToken: 'stale.e30.x', refreshToken: 'stale', username: null }, version: 0 }),
      ),
    );
    await request.delete('/__test/journal');

    await signIn(page, username, 'not the right password');
    await expect(page.getByRole('alert')).toHaveText('Invalid username or password', { timeout: 30_000 });
    await expect(page).toHaveURL(/\/login$/);
    await expect(page.getByPlaceholder('your_username')).toHaveValue(username);
    expect((await storedAuth(page)).accessToken).toBe('stale.e30.x');
    expect((await journal(request)).map((entry) => entry.path)).not.toContain('/api/auth/refresh');
  });

  test('a taken user name is refused at registration', async ({ page }) => {
    const username = newUsername('cy');
    await register(page, username);
    await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });
    await signOut(page);
    await register(page, username.toUpperCase());
    await expect(page.getByRole('alert')).toHaveText('Username already taken', { timeout: 30_000 });
    await expect(page).toHaveURL(/\/register$/);
    expect(await storedAuth(page)).toMatchObject({ accessToken: null });
  });

  test('form rules are checked before any key is made', async ({ page }) => {
    await page.goto('/register');
    await page.getByPlaceholder('your_username').fill('dee');
    await page.getByPlaceholder('min. 12 characters').fill('eleven char');
    await page.getByPlaceholder('••••••••••••').fill('eleven chaR');
    await page.getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Create account' }).click();
    await expect(page.getByRole('alert')).toHaveText('Passwords do not match');
    await page.getByPlaceholder('••••••••••••').fill('eleven char');
    await page.getByRole('button', { name: 'Create account' }).click();
    await expect(page.getByRole('alert')).toHaveText('Password must be at least 12 characters');

    await page.goto('/login');
    await page.getByPlaceholder('your_username').fill(' dd! ');
    await page.getByPlaceholder('••••••••••••').fill('x');
    await page.getByRole('button', { name: 'Sign in' }).click();
    await expect(page.getByRole('alert')).toHaveText('Username may use letters, numbers, dots, dashes, and underscores only');
  });

  const failures: [string, (page: Page, request: APIRequestContext) => Promise<void>, string | RegExp][] = [
    [
      'a service failure',
      (_page, request) => addFault(request, { method: 'POST', path: '/api/auth/login', status: 503, error: 'The vault service is busy' }),
      'The vault service is busy',
    ],
    [
      'a lost connection',
      (page) => page.context().setOffline(true),
      /^Cannot reach the vault service at http:\/\/127\.0\.0\.1:\d+ — is it running\?$/,
    ],
    [
      'public keys that do not belong to the account',
      (_page, request) =>
        addFault(request, {
          method: 'POST',
          path: '/api/auth/login',
          patch: { classical_public_key: randomBytes(32).toString('base64'), pq_public_key: randomBytes(1184).toString('base64') },
        }),
      "The service sent public keys that do not match this account's keys; they were not used.",
    ],
    [
      'key settings outside the allowed range',
      (_page, request) =>
        addFault(request, { method: 'GET', path: '/api/auth/salt', patch: { argon2_params: { m_cost: 8, t_cost: 3, p_cost: 4 } } }),
      'The service sent key settings outside the allowed range; your password was not used.',
    ],
  ];

  for (const [name, arrange, message] of failures) {
    test(`${name} at sign-in`, async ({ page, request }) => {
      const username = newUsername('eve');
      await register(page, username);
      await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });
      await signOut(page);
      await request.delete('/__test/journal');
      await arrange(page, request);

      await signIn(page, username, PASSWORD, null);
      await expect(page.getByRole('alert')).toHaveText(message, { timeout: 30_000 });
      await expect(page).toHaveURL(/\/login$/);
      expect(await storedAuth(page)).toMatchObject({ accessToken: null, username: null });
      if (name.startsWith('key settings')) {
        expect((await journal(request)).filter((entry) => entry.path === '/api/auth/login')).toEqual([]);
      }
    });
  }
});

test.describe('where sign-in leads', () => {
  const cases: [string, RegExp][] = [
    ['/vaults/x?tab=1', /\/vaults\/x\?tab=1$/],
    ['//evil.example/x', /\/vaults$/],
    ['/\\evil.example', /\/vaults$/],
    ['https://evil.example/', /\/vaults$/],
  ];
  test('the name comes from the address and next is followed only on this origin', async ({ page }) => {
    const username = newUsername('fay');
    await register(page, username);
    await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });
    for (const [next, landing] of cases) {
      await signOut(page);
      await page.goto(`/login?username=%20${username}%20&next=${encodeURIComponent(next)}`);
      await expect(page.getByPlaceholder('your_username')).toHaveValue(username);
      await page.getByPlaceholder('••••••••••••').fill(PASSWORD);
      await page.getByRole('button', { name: 'Sign in' }).click();
      await expect(page).toHaveURL(landing, { timeout: 30_000 });
    }
  });

  test('an sso_error is shown as plain text', async ({ page }) => {
    let dialogs = 0;
    page.on('dialog', (dialog) => {
      dialogs += 1;
      void dialog.dismiss();
    });
    const text = '<img src=x onerror=alert(1)>';
    await page.goto(`/login?sso_error=${encodeURIComponent(text)}`);
    await expect(page.getByRole('alert')).toHaveText(text);
    expect(await page.locator('img[src="x"]').count()).toBe(0);
    expect(dialogs).toBe(0);
  });
});

test('a second account cannot see or open the first account\'s vaults', async ({ page, request }) => {
  const first = newUsername('gus');
  await register(page, first);
  await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });
  const firstToken = (await storedAuth(page)).accessToken!;
  const sealed = randomBytes(40).toString('base64');
  const created = await request.post('/api/mindmaps', {
    headers: { Authorization: `Bearer ${firstToken}` },
    data: {
      title_encrypted: sealed,
      eph_classical_public: randomBytes(32).toString('base64'),
      eph_pq_ciphertext: randomBytes(1088).toString('base64'),
      wrapped_dek: randomBytes(60).toString('base64'),
    },
  });
  expect(created.ok()).toBe(true);
  const { id } = (await created.json()) as { id: string };

  await signOut(page);
  const second = newUsername('hal');
  await register(page, second);
  await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });
  const secondToken = (await storedAuth(page)).accessToken!;
  const asSecond = { headers: { Authorization: `Bearer ${secondToken}` } };

  const list = (await (await request.get('/api/mindmaps', asSecond)).json()) as { id: string }[];
  expect(list.map((vault) => vault.id)).not.toContain(id);
  for (const path of [`/api/mindmaps/${id}`, `/api/mindmaps/${id}/blob`, `/api/mindmaps/${id}/versions`]) {
    expect((await request.get(path, asSecond)).status()).toBe(404);
  }
  const own = (await (await request.get('/api/mindmaps', { headers: { Authorization: `Bearer ${firstToken}` } })).json()) as {
    id: string;
  }[];
  expect(own.map((vault) => vault.id)).toContain(id);
});
