import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';

/** Waits until a service worker controls the page (it claims clients on activation). */
async function waitForController(page: Page) {
  await page.waitForFunction(async () => {
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller !== null;
  });
}

test.describe('start-up without a session', () => {
  for (const start of ['/', '/vaults', '/no/such/page']) {
    test(`${start} lands on /login`, async ({ page }) => {
      await page.goto(start);
      await expect(page).toHaveURL(/\/login$/);
      await expect(page.locator('#root > *')).not.toHaveCount(0);
    });
  }
});

test('a public path mounts the viewer alone: no /api request, no app module, no worker', async ({ page }) => {
  const requests: string[] = [];
  page.on('request', (request) => requests.push(new URL(request.url()).pathname));
  await page.goto('/p/abc');
  await expect(page.locator('#root > *')).not.toHaveCount(0);
  await page.waitForLoadState('networkidle');
  expect(page.url()).toMatch(/\/p\/abc$/);
  expect(requests.filter((p) => p.startsWith('/api/'))).toEqual([]);
  expect(requests.filter((p) => /\/assets\/mountApp-/.test(p))).toEqual([]);
  expect(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length)).toBe(0);
});

test.describe('service worker', () => {
  test('controls the page after a reload and never keeps /api/ answers', async ({ page }) => {
    await page.goto('/login');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await waitForController(page);
    expect(await page.evaluate(() => navigator.serviceWorker.controller?.scriptURL)).toMatch(/\/sw\.js$/);

    // Service answers travel through the worker as a fetch, an image and a navigation.
    const status = await page.evaluate(async () => {
      const res = await fetch('/api/health');
      await new Promise((resolve) => {
        const img = new Image();
        img.onload = img.onerror = resolve;
        img.src = '/api/health?as=image';
      });
      return res.status;
    });
    expect(status).toBe(200);
    await page.goto('/api/health');
    await page.goto('/login');
    await waitForController(page);

    const cached = await page.evaluate(async () => {
      const urls: string[] = [];
      for (const name of await caches.keys()) {
        for (const request of await (await caches.open(name)).keys()) urls.push(`${name} ${request.url}`);
      }
      return urls;
    });
    expect(cached.some((entry) => /index\.html/.test(entry))).toBe(true);
    expect(cached.filter((entry) => entry.includes('/api/'))).toEqual([]);
  });

  test('keeps pictures in its picture cache, never the page that answers a missing one', async ({ page, request }) => {
    const hero = await request.get('/vault-mindmap-hero.svg');
    expect(hero.status()).toBe(200);
    expect(hero.headers()['content-type']).toMatch(/^image\/svg\+xml/);
    expect(await hero.text()).toContain('<svg');

    await page.goto('/login');
    await waitForController(page);
    const loaded = await page.evaluate(async () => {
      const load = (src: string) =>
        new Promise<boolean>((resolve) => {
          const img = new Image();
          img.onload = () => resolve(true);
          img.onerror = () => resolve(false);
          img.src = src;
        });
      // The missing picture first: its cache write, if any, would land before the real one's.
      return [await load('/no-such-picture.svg'), await load('/vault-mindmap-hero.svg')];
    });
    expect(loaded).toEqual([false, true]);

    const kept = () =>
      page.evaluate(async () => (await (await caches.open('qls-images')).keys()).map((request) => new URL(request.url).pathname));
    // The worker writes its cache after answering the page.
    await expect.poll(kept).toContain('/vault-mindmap-hero.svg');
    expect(await kept()).not.toContain('/no-such-picture.svg');
  });

  test('an offline reload of the root still shows the app shell', async ({ page, context }) => {
    await page.goto('/');
    await expect(page).toHaveURL(/\/login$/);
    await waitForController(page);
    await context.setOffline(true);
    await page.goto('/');
    await expect(page).toHaveURL(/\/login$/);
    await expect(page).toHaveTitle('Quorrelstead App');
    await expect(page.locator('#root > *')).not.toHaveCount(0);
    await context.setOffline(false);
  });
});

test.describe('a page module that fails to load', () => {
  test.use({ serviceWorkers: 'block' });

  test('reloads the tab once and then leaves the failure to the error display', async ({ page }) => {
    let loads = 0;
    page.on('load', () => (loads += 1));
    await page.route(/\/assets\/RegisterPage-[^/]+\.js$/, (route) => route.abort());
    await page.goto('/register');
    // The reload waits for the server to answer, so the first failure may show before it.
    await expect.poll(() => loads).toBe(2);
    await expect(page.getByText(/Unexpected Application Error/)).toBeVisible();
    expect(loads).toBe(2);
    expect(await page.evaluate(() => sessionStorage.getItem('qls-preload-error-reload'))).toBe('1');
  });
});
