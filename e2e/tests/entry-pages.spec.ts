import type { Page, TestInfo } from '@playwright/test';
import { expect, test } from '../fixtures/service';

interface Box {
  what: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * Every visible control (buttons, fields, links, the floating feedback button), the version badge
 * and the card itself, in viewport coordinates, with the pairs that may overlap: the card and what
 * it holds, and a password field with the show/hide toggle that sits inside it by design.
 */
function controlBoxes(page: Page): Promise<{ boxes: Box[]; allowed: string[] }> {
  return page.evaluate(() => {
    const describe = (element: Element) =>
      `${element.tagName.toLowerCase()} "${(element.getAttribute('aria-label') ?? element.textContent ?? (element as HTMLInputElement).placeholder ?? '').trim().slice(0, 30)}"`;
    const visible = (element: Element) => {
      const rect = element.getBoundingClientRect();
      return rect.width > 0 && rect.height > 0 && getComputedStyle(element).visibility !== 'hidden';
    };
    const elements = [...document.querySelectorAll('button, input, a, select, textarea')].filter(visible);
    const badge = [...document.querySelectorAll('span')].find((span) => span.textContent?.startsWith('APP v'));
    if (badge) elements.push(badge);
    const card = document.querySelector('form')?.closest('.rounded-2xl');
    if (card) elements.push(card);
    const allowed: string[] = [];
    for (const a of elements) {
      for (const b of elements) {
        const controls = a.getAttribute('aria-controls');
        if (a !== b && (a.contains(b) || (controls !== null && b.id === controls))) {
          allowed.push(`${describe(a)}|${describe(b)}`, `${describe(b)}|${describe(a)}`);
        }
      }
    }
    const boxes = elements.map((element) => {
      const rect = element.getBoundingClientRect();
      return { what: describe(element), x: rect.x, y: rect.y, width: rect.width, height: rect.height };
    });
    return { boxes, allowed };
  });
}

function overlaps(boxes: Box[], allowedPairs: string[]): string[] {
  const allowed = new Set(allowedPairs);
  const found: string[] = [];
  for (let i = 0; i < boxes.length; i += 1) {
    for (let j = i + 1; j < boxes.length; j += 1) {
      const [a, b] = [boxes[i]!, boxes[j]!];
      if (allowed.has(`${a.what}|${b.what}`)) continue;
      const apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      if (!apart) found.push(`${a.what} overlaps ${b.what}`);
    }
  }
  return found;
}

/** Kept beside the test's results, so the layout can be looked at after a run. */
async function attachScreenshot(page: Page, testInfo: TestInfo, name: string) {
  const file = testInfo.outputPath(name);
  await page.screenshot({ path: file, fullPage: true });
  await testInfo.attach(name, { path: file, contentType: 'image/png' });
}

const viewports = [
  { width: 375, height: 812 },
  { width: 1400, height: 900 },
];

test.describe('the sign-in and registration pages', () => {
  for (const viewport of viewports) {
    for (const theme of ['dark', 'light'] as const) {
      test(`keep every control clear of the others at ${viewport.width}×${viewport.height} in the ${theme} theme`, async ({ page }, testInfo) => {
        await page.setViewportSize(viewport);
        for (const route of ['/login', '/register']) {
          await page.goto(route);
          await expect(page.getByRole('button', { name: 'Leave feedback' })).toBeVisible();
          // The chosen theme is kept, so only the first page needs the switch.
          if (theme === 'light' && (await page.locator('html.light').count()) === 0) await page.getByRole('button', { name: 'Light' }).click();
          await expect(page.locator('html')).toHaveClass(theme === 'light' ? /\blight\b/ : /\bdark\b/);
          // The sign-in page's identity-provider buttons arrive after the first paint.
          await expect(page.getByText('or with a password')).toBeVisible();

          for (const scroll of ['top', 'bottom'] as const) {
            await page.evaluate((to) => window.scrollTo(0, to === 'top' ? 0 : document.documentElement.scrollHeight), scroll);
            const { boxes, allowed } = await controlBoxes(page);
            expect(boxes.some((box) => box.what.startsWith('div')), `${route}: the card`).toBe(true);
            expect(overlaps(boxes, allowed), `${route} scrolled to the ${scroll}`).toEqual([]);
            if (scroll === 'top') {
              const badge = boxes.find((box) => box.what.includes('APP v'))!;
              expect(badge, `${route}: the version badge`).toBeDefined();
              expect(badge.x).toBeGreaterThanOrEqual(0);
              expect(badge.y).toBeGreaterThanOrEqual(0);
              expect(badge.x + badge.width).toBeLessThanOrEqual(viewport.width);
              expect(badge.y + badge.height).toBeLessThanOrEqual(viewport.height);
            }
          }
          await page.evaluate(() => window.scrollTo(0, 0));
          await attachScreenshot(page, testInfo, `${route.slice(1)}-${viewport.width}x${viewport.height}-${theme}.png`);
        }
      });
    }
  }

  test('show the identity-provider note as a quiet hint beside the other hints', async ({ page }) => {
    await page.goto('/register');
    const note = page.getByText(/^You will still choose a vault passphrase — /);
    const hint = page.getByText('Your password derives the encryption key — it never leaves your device.');
    await expect(note).toBeVisible();
    const [noteStyle, hintStyle] = await Promise.all(
      [note, hint].map((locator) =>
        locator.evaluate((element) => {
          const style = getComputedStyle(element);
          return { size: parseFloat(style.fontSize), colour: style.color };
        }),
      ),
    );
    expect(noteStyle.size).toBeLessThanOrEqual(hintStyle.size);
    expect(noteStyle.colour).toBe(hintStyle.colour);
  });
});

test.describe('the project page', () => {
  const signedIn = JSON.stringify({ state: { accessToken: 'access', refreshToken: 'refresh', username: 'pat' }, version: 0 });

  for (const route of ['/projects', '/projects/abc']) {
    test(`${route} shows the page when signed in and sends a visitor to sign in`, async ({ page }) => {
      await page.goto('/login');
      await page.evaluate((record) => localStorage.setItem('quorrelstead-auth', record), signedIn);
      await page.goto(route);
      await expect(page.getByRole('heading', { name: 'Project Management' })).toBeVisible();
      await expect(page.getByRole('heading', { name: 'Projects', exact: true })).toBeVisible();
      await expect(page.getByText('This is a placeholder for project management features.')).toBeVisible();
      await expect(page.getByText('You can add tasks, timelines and team collaboration here.')).toBeVisible();
      await expect(page).toHaveURL(new RegExp(`${route}$`));

      await page.evaluate(() => localStorage.removeItem('quorrelstead-auth'));
      await page.goto(route);
      await expect(page).toHaveURL(/\/login$/);
    });
  }
});
