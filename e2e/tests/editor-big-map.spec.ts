import { readFile } from 'node:fs/promises';
import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';
import { waitForPreviews } from '../fixtures/vaultPreviews';

// A map as large as the editor is built for: every step a user takes with it keeps the page alive.
test.describe.configure({ timeout: 240_000 });

const NODES = 50_000;
const SLOW_STEP = { timeout: 120_000 };

/** A FreePlane file of `size` nodes: the root with eight branches, then six children per node, breadth first. */
function bigFreePlaneFile(size: number): Buffer {
  const children: number[][] = [[]];
  for (let node = 1, parent = 0; node < size; node += 1) {
    if (children[parent].length === (parent === 0 ? 8 : 6)) parent += 1;
    children[parent].push(node);
    children[node] = [];
  }
  const element = (node: number): string => {
    const position = node > 0 && node <= 8 ? ` POSITION="${node % 2 ? 'left' : 'right'}"` : '';
    return `<node TEXT="${node === 0 ? 'Big plan' : `Topic ${node}`}"${position}>${children[node].map(element).join('\n')}</node>`;
  };
  return Buffer.from(`<map version="1.0.1">\n${element(0)}\n</map>`);
}

/** How many pixels of the PNG differ from its top-left corner, which is the empty canvas' background. */
function paintedPixels(page: Page, png: Buffer): Promise<number> {
  return page.evaluate(async (base64) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d')!;
    ctx.drawImage(bitmap, 0, 0);
    const pixels = new Uint32Array(ctx.getImageData(0, 0, bitmap.width, bitmap.height).data.buffer);
    let painted = 0;
    for (const pixel of pixels) if (pixel !== pixels[0]) painted += 1;
    return painted;
  }, png.toString('base64'));
}

test('a map of 50,000 nodes opens, takes an edit, stores its previews and exports a painted picture', async ({ page }) => {
  let crashed = false;
  page.on('crash', () => (crashed = true));
  await registerNewAccount(page, 'big', 'correct horse battery staple');
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('menuitem', { name: /^FreePlane/ }).click();
  await (await chooser).setFiles({ name: 'Big plan.mm', mimeType: 'application/octet-stream', buffer: bigFreePlaneFile(NODES) });
  await expect(page.locator('[data-node="root"]')).toBeVisible(SLOW_STEP);
  const vaultId = decodeURIComponent(new URL(page.url()).pathname.split('/').pop()!);
  const canvas = page.locator('svg.mm-canvas');
  await expect(canvas).toHaveAttribute('data-partial', 'true');
  expect(await canvas.locator('[data-node]').count()).toBeLessThan(1000);

  // The save after an edit also paints the map's preview pictures from all its nodes.
  await page.locator('[data-node="root"]').click();
  await addNode(page, 'Tab', 'One more');
  await waitForAllSaved(page);
  await waitForPreviews(page, vaultId, NODES + 1);

  await page.getByRole('group', { name: 'Export' }).getByRole('button', { name: 'Export' }).click();
  const downloading = page.waitForEvent('download', SLOW_STEP);
  await page.getByRole('menuitem', { name: 'PNG image', exact: true }).click();
  const png = await readFile((await (await downloading).path())!);
  expect([...png.subarray(0, 8)]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const [width, height] = [png.readUInt32BE(16), png.readUInt32BE(20)];
  // Scaled down to the canvas' longest side rather than refused or cut.
  expect(height).toBe(16_384);
  expect(width).toBeGreaterThan(0);
  expect(await paintedPixels(page, png)).toBeGreaterThan((width * height) / 10);

  // The page still draws the map where the user left it.
  await expect(page.locator('[data-node]', { hasText: 'One more' })).toBeVisible();
  expect(crashed).toBe(false);
});
