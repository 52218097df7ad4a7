import type { Page } from '@playwright/test';
import { registerNewAccount } from '../fixtures/account';
import { expect, test } from '../fixtures/service';

const PASSWORD = 'correct horse battery staple';

/**
 * Holds back the application's mounting module until the returned release is called, so the page
 * stays as the HTML wrote it: painted, but not alive.
 */
async function holdTheApplication(page: Page): Promise<() => void> {
  let release!: () => void;
  const released = new Promise<void>((resolve) => (release = resolve));
  await page.route(/\/assets\/mountApp-[^/]*\.js$/, async (route) => {
    await released;
    await route.continue();
  });
  return release;
}

/** Page errors and console errors (a failed hydration reports itself there). */
function errorsOf(page: Page): string[] {
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  return errors;
}

test.describe('the sign-in page written into the HTML', () => {
  let username = '';

  test.beforeAll(async ({ browser, service }) => {
    const page = await browser.newPage({ baseURL: service.baseURL });
    username = await registerNewAccount(page, 'fast', PASSWORD);
    await page.close();
  });

  for (const held of [false, true]) {
    test(`keeps every key a fast user types right after navigating (${held ? 'before the scripts arrive' : 'scripts as they come'})`, async ({ page }) => {
      const errors = errorsOf(page);
      const release = held ? await holdTheApplication(page) : () => undefined;
      await page.goto('/login', { waitUntil: 'commit' });
      await page.getByPlaceholder('your_username').pressSequentially(username);
      await page.getByPlaceholder('••••••••••••').pressSequentially(PASSWORD);
      if (held) {
        // Enter before the page is alive sends nothing anywhere: the password never reaches an address.
        await page.keyboard.press('Enter');
        expect(new URL(page.url()).search).toBe('');
        release();
      }
      await expect(page.getByRole('button', { name: 'Sign in' })).toBeEnabled();
      await expect(page.getByPlaceholder('your_username')).toHaveValue(username);
      await expect(page.getByPlaceholder('••••••••••••')).toHaveValue(PASSWORD);
      await page.getByPlaceholder('••••••••••••').press('Enter');
      await expect(page).toHaveURL(/\/vaults$/, { timeout: 30_000 });
      expect(errors).toEqual([]);
    });
  }

  test('comes alive in the colours it was written in', async ({ page }) => {
    const release = await holdTheApplication(page);
    await page.goto('/login', { waitUntil: 'commit' });
    const feedback = page.getByRole('button', { name: 'Leave feedback' });
    const accent = () => feedback.evaluate((element) => getComputedStyle(element).backgroundColor);
    const written = await accent();
    release();
    await expect(page.getByText('or with a password')).toBeVisible();
    expect(await accent()).toBe(written);
  });

  test('comes alive in place, and a button pressed before that takes effect', async ({ page }) => {
    const errors = errorsOf(page);
    const release = await holdTheApplication(page);
    await page.goto('/login', { waitUntil: 'commit' });
    const heading = page.getByRole('heading', { name: 'Sign in' });
    await expect(heading).toBeVisible();
    await heading.evaluate((element) => ((element as HTMLElement & { written?: boolean }).written = true));
    await page.getByRole('button', { name: 'Light' }).click();
    release();
    await expect(page.locator('html')).toHaveClass(/\blight\b/);
    await expect(page.getByRole('button', { name: 'Dark' })).toBeVisible();
    expect(await heading.evaluate((element) => (element as HTMLElement & { written?: boolean }).written)).toBe(true);
    expect(errors).toEqual([]);
  });

  const light = JSON.stringify({ state: { mode: 'light' }, version: 0 });
  const google = JSON.stringify([{ id: 'google', display_name: 'Google' }]);
  const elsewhere: { name: string; address: string; heading: string; stored: Record<string, string> }[] = [
    { name: 'another address', address: '/register', heading: 'Create account', stored: {} },
    { name: 'an address with a query the page reads', address: '/login?username=ada', heading: 'Sign in', stored: {} },
    { name: 'the light theme', address: '/login', heading: 'Sign in', stored: { 'quorrelstead-theme': light } },
    { name: 'provider buttons remembered from the last visit', address: '/login', heading: 'Sign in', stored: { 'quorrelstead-sign-in-providers': google } },
  ];
  for (const { name, address, heading, stored } of elsewhere) {
    test(`is never shown for ${name}; the application renders the page instead`, async ({ page }) => {
      const errors = errorsOf(page);
      await page.addInitScript((entries) => {
        for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
      }, stored);
      const theme = 'quorrelstead-theme' in stored ? 'light' : 'dark';
      const release = await holdTheApplication(page);
      await page.goto(address, { waitUntil: 'domcontentloaded' });
      await expect(page.locator('#root')).toBeHidden();
      // Until the application draws, the page is blank in the theme's own surface colour.
      const surface = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
      expect(await surface()).toBe(theme === 'light' ? 'rgb(248, 250, 252)' : 'rgb(15, 23, 42)');
      release();
      await expect(page.getByRole('heading', { name: heading, exact: true })).toBeVisible();
      if (address.includes('username=')) await expect(page.getByPlaceholder('your_username')).toHaveValue('ada');
      await expect(page.locator('html')).toHaveClass(theme === 'light' ? /\blight\b/ : /^(?!.*\blight\b)/);
      expect(errors).toEqual([]);
    });
  }

  for (const viewport of [
    { width: 1400, height: 900 },
    { width: 375, height: 667 },
  ]) {
    test(`on a first visit the form stays where it was painted when the provider buttons arrive (${viewport.width} px)`, async ({ page }) => {
      await page.setViewportSize(viewport);
      let answerProviders!: () => void;
      const providersHeld = new Promise<void>((resolve) => (answerProviders = resolve));
      let asked!: () => void;
      const providersAsked = new Promise<void>((resolve) => (asked = resolve));
      await page.route('**/api/oidc/providers', async (route) => {
        asked();
        await providersHeld;
        await route.continue();
      });
      await page.goto('/login', { waitUntil: 'commit' });
      const password = page.getByPlaceholder('••••••••••••');
      await expect(password).toBeVisible();
      await providersAsked;
      const painted = (await password.boundingBox())!;
      answerProviders();
      await expect(page.getByRole('link', { name: /^Continue with / })).toBeVisible();
      const settled = (await password.boundingBox())!;
      expect(Math.abs(settled.y - painted.y)).toBeLessThan(1);
      // A fast user aims where the field was painted, and hits it.
      await page.mouse.click(painted.x + 24, painted.y + painted.height / 2);
      await page.keyboard.type('typed at once');
      await expect(password).toHaveValue('typed at once');
    });
  }

  test('the start address moves on to the sign-in page before any script of the application', async ({ page }) => {
    const release = await holdTheApplication(page);
    await page.goto('/', { waitUntil: 'domcontentloaded' });
    await expect(page).toHaveURL(/\/login$/);
    await expect(page.getByRole('heading', { name: 'Sign in' })).toBeVisible();
    release();
  });
});
