import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 240_000 });

const settings = (page: Page) => page.getByRole('dialog', { name: 'Settings' });
const accessToken = (page: Page) => page.evaluate(() => JSON.parse(localStorage.getItem('quorrelstead-auth')!).state.accessToken as string);

/** A picture drawn in the page: flat colour, or random pixels that compress badly. */
async function picture(page: Page, width: number, height: number, noisy = false): Promise<Buffer> {
  const base64 = await page.evaluate(
    async ({ width, height, noisy }) => {
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext('2d')!;
      if (noisy) {
        const pixels = context.createImageData(width, height);
        crypto.getRandomValues(pixels.data.subarray(0, 65536));
        for (let i = 0; i < pixels.data.length; i += 65536) crypto.getRandomValues(pixels.data.subarray(i, i + 65536));
        for (let i = 3; i < pixels.data.length; i += 4) pixels.data[i] = 255;
        context.putImageData(pixels, 0, 0);
      } else {
        context.fillStyle = '#7c3aed';
        context.fillRect(0, 0, width, height);
      }
      const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
      return btoa(text);
    },
    { width, height, noisy },
  );
  return Buffer.from(base64, 'base64');
}

async function openBrand(page: Page) {
  await page.getByTestId('open-settings').click();
  await settings(page).getByRole('tab', { name: 'Brand' }).click();
}

test('brand: a logo is resized and stored, bad files are refused, the tagline round-trips', async ({ page }) => {
  await registerNewAccount(page, 'brand', PASSPHRASE);
  await openBrand(page);
  const tab = settings(page);
  const chooser = tab.getByTestId('brand-logo-input');
  await expect(tab.getByText('Add a logo or a tagline to see it here.')).toBeVisible();

  await chooser.setInputFiles({ name: 'wide.png', mimeType: 'image/png', buffer: await picture(page, 2000, 1000) });
  await expect(tab.getByRole('status')).toHaveText('Logo updated');
  await expect(tab.getByRole('button', { name: 'Replace logo' })).toBeVisible();
  const logo = tab.getByRole('img', { name: 'Your logo' });
  await expect(logo).toBeVisible();
  expect(await logo.evaluate((img: HTMLImageElement) => [img.naturalWidth, img.naturalHeight])).toEqual([512, 256]);
  const token = await accessToken(page);
  const stored = await page.request.get('/api/auth/brand/logo', { headers: { Authorization: `Bearer ${token}` } });
  expect(stored.headers()['content-type']).toBe('image/png');
  expect(stored.headers()['x-content-type-options']).toBe('nosniff');

  // Not a picture, ten MiB of it: refused in the page, the stored logo stays.
  await chooser.setInputFiles({ name: 'big.png', mimeType: 'image/png', buffer: Buffer.alloc(10 * 1024 * 1024, 7) });
  await expect(tab.getByRole('alert')).toHaveText('That file could not be read as an image.');
  expect(await (await page.request.get('/api/auth/brand/logo', { headers: { Authorization: `Bearer ${token}` } })).body()).toEqual(
    await stored.body(),
  );

  // A picture whose PNG is too large for the limit goes up as JPEG instead.
  await chooser.setInputFiles({ name: 'noise.png', mimeType: 'image/png', buffer: await picture(page, 512, 512, true) });
  await expect(tab.getByRole('status')).toHaveText('Logo updated');
  const photo = await page.request.get('/api/auth/brand/logo', { headers: { Authorization: `Bearer ${token}` } });
  expect(photo.headers()['content-type']).toBe('image/jpeg');
  expect((await photo.body()).length).toBeLessThanOrEqual(256 * 1024);

  // The service refuses the same on its own.
  const refused = [
    { bytes: Buffer.from('<html><script>alert(1)</script></html>'), status: 400 },
    { bytes: Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Buffer.alloc(10 * 1024 * 1024)]), status: 413 },
  ];
  for (const { bytes, status } of refused) {
    const answer = await page.request.post('/api/auth/brand/logo', {
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'image/png' },
      data: bytes,
    });
    expect(answer.status()).toBe(status);
  }

  // Tagline: cut at 80 while typing, saved untrimmed, read back from the service.
  const input = tab.getByRole('textbox', { name: 'Tagline' });
  await input.fill(` Acme Corp — clarity, mapped ${'x'.repeat(100)}`);
  await expect(tab.getByTestId('tagline-count')).toHaveText('80/80');
  await input.fill(' Acme Corp — clarity, mapped ');
  await tab.getByRole('region', { name: 'Tagline' }).getByRole('button', { name: 'Save' }).click();
  await expect(tab.getByRole('status')).toHaveText('Tagline saved');
  await expect(tab.getByTestId('brand-preview')).toContainText('Acme Corp — clarity, mapped');
  // Opened again, the tab reads the brand from the service.
  await page.keyboard.press('Escape');
  await openBrand(page);
  await expect(settings(page).getByRole('textbox', { name: 'Tagline' })).toHaveValue(' Acme Corp — clarity, mapped ');

  await settings(page).getByRole('button', { name: 'Remove' }).click();
  await expect(settings(page).getByRole('status')).toHaveText('Logo removed');
  await expect(settings(page).getByRole('button', { name: 'Upload logo' })).toBeVisible();
  await expect(settings(page).getByText('No logo')).toBeVisible();
});
