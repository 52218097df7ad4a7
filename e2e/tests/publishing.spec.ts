import type { Page, Request } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { createFirstVault } from '../fixtures/vault';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';
import { publishDocument, wideMap } from '../fixtures/publishing';

const PASSWORD = 'correct horse battery staple';
const KEY_WORK_TIMEOUT = 90_000;
// Chunks that only the signed-in app may load: the cryptography, the API client with its token, the stores.
const APP_ONLY_CHUNK = /\/assets\/(crypto|vaultApi|authApi|sessionKeys|modeStore|mountApp)-[^/]+\.js$/;

test.describe.configure({ timeout: 240_000 });

const panel = (page: Page) => page.getByRole('dialog', { name: 'Vault files' });

/** Scale of the viewer's drawing, read from its transform. */
async function viewerScale(page: Page): Promise<number> {
  const transform = (await page.locator('.mm-public-viewer__canvas > g').getAttribute('transform'))!;
  return Number(/scale\(([^)]+)\)/.exec(transform)![1]);
}

test('publish round trip: acknowledgement, anonymous page without app code, unpublish', async ({ page, browser, service }) => {
  await registerNewAccount(page, 'pub', PASSWORD);
  await createFirstVault(page, 'Harbour <i>plan</i>');
  await addNode(page, 'Tab', 'Moorings');
  await waitForAllSaved(page);

  await page.keyboard.press('Shift+F8');
  const publish = panel(page).getByRole('button', { name: 'Publish', exact: true });
  await expect(panel(page).getByRole('tab', { name: 'Publish' })).toHaveAttribute('aria-selected', 'true');
  await expect(publish).toBeDisabled();
  await panel(page).getByLabel('I understand this map and its files become publicly readable and are stored unencrypted.').check();
  await publish.click();
  await expect(panel(page).getByRole('button', { name: 'Republish — overwrites the public copy' })).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await expect(panel(page).getByText('public', { exact: true })).toBeVisible();
  const publicUrl = (await panel(page).getByRole('link', { name: 'Open' }).getAttribute('href'))!;

  const visitor = await browser.newContext({ baseURL: service.baseURL });
  const reader = await visitor.newPage();
  const loaded: string[] = [];
  reader.on('request', (request: Request) => loaded.push(request.url()));
  await reader.goto(new URL(publicUrl).pathname);
  await expect(reader.getByRole('heading', { name: 'Harbour <i>plan</i>' })).toBeVisible();
  await expect(reader.getByText(/· 2 nodes · public, read-only$/)).toBeVisible();
  await expect(reader.locator('.mm-public-viewer__node', { hasText: 'Moorings' })).toBeVisible();
  await expect(reader.locator('meta[name="robots"][content="noindex"]')).toHaveCount(1);
  await expect(reader.getByText('Made with Quorrelstead')).toBeVisible();
  expect(loaded.filter((url) => APP_ONLY_CHUNK.test(url))).toEqual([]);
  expect(loaded.some((url) => /\/assets\/PublishedMapPage-/.test(url))).toBe(true);

  await panel(page).getByRole('button', { name: 'Unpublish' }).click();
  await page.getByRole('button', { name: 'Unpublish', exact: true }).last().click();
  await expect(panel(page).getByText('This map is not published. Nothing is public until you press Publish below.')).toBeVisible({ timeout: KEY_WORK_TIMEOUT });
  await reader.reload();
  await expect(reader.getByRole('heading', { name: 'Map unavailable' })).toBeVisible();
  await expect(reader.getByText('This map is not published, or the link is no longer valid.')).toBeVisible();
  await visitor.close();
});

test('the embed code keeps an odd id inside its attribute', async ({ browser, service }) => {
  const visitor = await browser.newContext({ baseURL: service.baseURL, permissions: ['clipboard-read', 'clipboard-write'] });
  const reader = await visitor.newPage();
  // The page offers the share links only for a publication it could load; answer one for any id.
  await reader.route(/\/publish\/[^/]+$/, (route) =>
    route.fulfill({ json: { id: 'x', download_url: '/payload.json', published_at: null, attachments: [] } }),
  );
  await reader.route('**/payload.json', (route) =>
    route.fulfill({ json: { format: 'quorrelstead-publication-v1', title: 'T', tree: { version: 'tree', root: { id: 'root', text: 'R' } } } }),
  );
  await reader.goto(`/p/${encodeURIComponent('a"b onload="alert(1)')}`);
  await reader.getByRole('button', { name: 'Copy embed code' }).click();
  await expect(reader.getByRole('button', { name: 'Embed code copied' })).toBeVisible();
  const code = await reader.evaluate(() => navigator.clipboard.readText());
  const attributes = await reader.evaluate((markup) => {
    const frame = new DOMParser().parseFromString(markup, 'text/html').querySelector('iframe')!;
    return { names: frame.getAttributeNames(), src: frame.getAttribute('src') };
  }, code);
  expect(attributes.names).toEqual(['src', 'width', 'height', 'style', 'loading', 'allowfullscreen']);
  expect(attributes.src).toBe(`${service.baseURL}/embed/${encodeURIComponent('a"b onload="alert(1)')}`);
  await visitor.close();
});

test('public viewer on a 2,000-node map: zoom, pan, fold, fit; pinch on a phone', async ({ page, browser, service }) => {
  await registerNewAccount(page, 'big', PASSWORD);
  const vaultId = await createFirstVault(page, 'Big map');
  const publicUrl = await publishDocument(page, vaultId, 'Big map', wideMap(2000));

  const visitor = await browser.newContext({ baseURL: service.baseURL });
  const reader = await visitor.newPage();
  await reader.goto(new URL(publicUrl).pathname);
  await expect(reader.getByText(/· 2000 nodes ·/)).toBeVisible();
  // Only the part of the map around the screen is drawn: the middle branches, not the first one at the top.
  await expect(reader.locator('.mm-public-viewer__node').first()).toBeVisible();
  const drawnIds = () => reader.locator('.mm-public-viewer__node').evaluateAll((nodes) => nodes.map((node) => node.getAttribute('data-node-id')!));
  const drawnAtFit = await drawnIds();
  expect(drawnAtFit.length).toBeLessThan(2000);
  expect(drawnAtFit).not.toContain('n0');
  const fitted = await viewerScale(reader);

  // A fitted map leaves a margin free at the corners: pressing there pans, and the drawing follows the pan.
  const stage = (await reader.locator('.mm-public-viewer').boundingBox())!;
  const before = await reader.locator('.mm-public-viewer__canvas > g').getAttribute('transform');
  await reader.mouse.move(stage.x + 10, stage.y + 10);
  await reader.mouse.down();
  await reader.mouse.move(stage.x + 110, stage.y + stage.height - 10, { steps: 4 });
  await reader.mouse.up();
  const panned = (await reader.locator('.mm-public-viewer__canvas > g').getAttribute('transform'))!;
  expect(panned).not.toBe(before);
  expect(await viewerScale(reader)).toBe(fitted);
  expect((await drawnIds()).filter((id) => !drawnAtFit.includes(id)).length).toBeGreaterThan(0);

  await reader.getByRole('button', { name: 'Zoom in' }).click();
  expect(await viewerScale(reader)).toBeCloseTo(fitted * 1.25, 5);
  await reader.mouse.move(stage.x + stage.width / 2, stage.y + stage.height / 2);
  await reader.mouse.wheel(0, -100);
  expect(await viewerScale(reader)).toBeCloseTo(Math.min(4, fitted * 1.25 * 1.12), 5);


  await reader.getByRole('button', { name: 'Fit the whole map' }).click();
  expect(await viewerScale(reader)).toBeCloseTo(fitted, 5);

  // A branch in the middle of the screen, with its ten leaves drawn around it.
  const branches = drawnAtFit.filter((id) => /^n\d+$/.test(id));
  const branchId = branches[Math.floor(branches.length / 2)];
  const branch = reader.locator(`[data-node-id="${branchId}"]`);
  const leaves = reader.locator(`[data-node-id^="${branchId}-"]`);
  await expect(leaves).toHaveCount(10);
  // At the fitted scale of 2,000 nodes a toggle is a few pixels wide; the event goes straight to it.
  await branch.locator('.mm-public-viewer__toggle circle').dispatchEvent('click');
  await expect(leaves).toHaveCount(0);
  await expect(branch.locator('.mm-public-viewer__toggle text')).toHaveText('10');

  const focusChip = reader.getByRole('button', { name: `Focused on “Branch ${branchId.slice(1)}” · show all` });
  await branch.locator('rect').first().dispatchEvent('dblclick');
  await expect(focusChip).toBeVisible();
  await focusChip.click();
  await expect(reader.locator('.mm-public-viewer__focus-exit')).toHaveCount(0);
  await visitor.close();

  const phone = await browser.newContext({ baseURL: service.baseURL, viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const touchReader = await phone.newPage();
  await touchReader.goto(new URL(publicUrl).pathname.replace('/p/', '/embed/'));
  await expect(touchReader.locator('.mm-public-viewer__node').first()).toBeVisible();
  await expect(touchReader.locator('.mm-public-viewer__hint')).toBeHidden();
  const start = await viewerScale(touchReader);
  // Two fingers spreading apart: pointer events as a touch screen sends them.
  await touchReader.evaluate(() => {
    const viewer = document.querySelector('.mm-public-viewer')!;
    const send = (type: string, pointerId: number, x: number, y: number) =>
      viewer.dispatchEvent(new PointerEvent(type, { pointerId, pointerType: 'touch', clientX: x, clientY: y, bubbles: true, isPrimary: pointerId === 1 }));
    send('pointerdown', 1, 150, 400);
    send('pointerdown', 2, 240, 400);
    for (let step = 1; step <= 5; step += 1) {
      send('pointermove', 1, 150 - step * 10, 400);
      send('pointermove', 2, 240 + step * 10, 400);
    }
    send('pointerup', 1, 100, 400);
    send('pointerup', 2, 290, 400);
  });
  expect(await viewerScale(touchReader)).toBeCloseTo(Math.min(4, (start * 190) / 90), 3);
  await phone.close();
});
