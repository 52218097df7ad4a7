import { readFile } from 'node:fs/promises';
import type { Download, Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';
import { openTallMap } from '../fixtures/tallMap';
import { createFirstVault } from '../fixtures/vault';

// The editor's Export menu writes every format as a download, and the vault
// list's Import menu reads each of those files back into a new map.

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 300_000 });

const register = (page: Page) => registerNewAccount(page, 'fx', PASSPHRASE);

async function exportAs(page: Page, label: string): Promise<{ name: string; bytes: Buffer }> {
  await page.getByRole('group', { name: 'Export' }).getByRole('button', { name: 'Export' }).click();
  const downloading = page.waitForEvent('download');
  await page.getByRole('menuitem', { name: label, exact: true }).click();
  const download: Download = await downloading;
  await expect(page.getByRole('menu')).toHaveCount(0);
  return { name: download.suggestedFilename(), bytes: await readFile((await download.path())!) };
}

async function importFile(page: Page, entry: string, name: string, bytes: Buffer): Promise<void> {
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('menuitem', { name: new RegExp(`^${entry}`) }).click();
  await (await chooser).setFiles({ name, mimeType: 'application/octet-stream', buffer: bytes });
}

// Export label, the file's extension, the import entry that reads it back, and
// whether the file is text holding the node titles as typed.
const FORMATS = [
  { label: 'Quorrelstead (.qlstead)', extension: '.qlstead', importEntry: 'Quorrelstead', text: true },
  { label: 'Markdown (.md)', extension: '.md', importEntry: 'Markdown', text: true },
  { label: 'FreeMind (.mm)', extension: '.mm', importEntry: 'FreeMind', text: true },
  { label: 'FreePlane (.mm)', extension: '.mm', importEntry: 'FreePlane', text: true },
  { label: 'WiseMapping (.wxml)', extension: '.wxml', importEntry: 'WiseMapping', text: true },
  { label: 'XMind (.xmind)', extension: '.xmind', importEntry: 'XMind', text: false },
];

test('each format exported from the editor downloads whole and imports back from the vault list as the same map', async ({ page }) => {
  await register(page);
  await createFirstVault(page, 'Orbit');
  await addNode(page, 'Tab', 'Perihelion');
  await addNode(page, 'Enter', 'Aphelion');
  await waitForAllSaved(page);

  const files: Array<{ format: (typeof FORMATS)[number]; name: string; bytes: Buffer }> = [];
  for (const format of FORMATS) {
    const file = await exportAs(page, format.label);
    expect(file.name, format.label).toMatch(new RegExp(`^Orbit.*\\${format.extension}$`));
    if (format.text) {
      const text = file.bytes.toString('utf8');
      for (const word of ['Perihelion', 'Aphelion']) expect(text, `${word} in ${format.label}`).toContain(word);
    } else {
      expect(file.bytes.subarray(0, 2).toString('latin1'), format.label).toBe('PK');
    }
    files.push({ format, ...file });
  }

  const png = await exportAs(page, 'PNG image');
  expect(png.name).toMatch(/^Orbit.*\.png$/);
  expect([...png.bytes.subarray(0, 8)]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const pdf = await exportAs(page, 'PDF document');
  expect(pdf.name).toMatch(/^Orbit.*\.pdf$/);
  expect(pdf.bytes.subarray(0, 5).toString('latin1')).toBe('%PDF-');
  expect(pdf.bytes.subarray(-6).toString('latin1')).toContain('%%EOF');

  for (const { format, name, bytes } of files) {
    await page.getByRole('button', { name: 'Back' }).click();
    await expect(page).toHaveURL(/\/vaults$/);
    await importFile(page, format.importEntry, name, bytes);
    await expect(page, format.label).toHaveURL(/\/vaults\/[^/?]+$/);
    await expect(page.locator('[data-node]', { hasText: 'Perihelion' }), format.label).toHaveCount(1);
    await expect(page.locator('[data-node]', { hasText: 'Aphelion' }), format.label).toHaveCount(1);
  }
});

test('a map reaching far beyond the drawn part of the screen exports every node as PNG and PDF', async ({ page }) => {
  const BRANCHES = 150;
  await register(page);
  await openTallMap(page, 'Tall map', BRANCHES);

  // On screen the canvas draws only what is near the viewport.
  const canvas = page.locator('svg.mm-canvas');
  await expect(canvas).toHaveAttribute('data-partial', 'true');
  expect(await canvas.locator('[data-node]').count()).toBeLessThan(BRANCHES + 1);

  // The picture is painted on a canvas; collect the texts each export writes on it.
  await page.evaluate(() => {
    const fillText = CanvasRenderingContext2D.prototype.fillText;
    const written: string[] = [];
    (window as unknown as { paintedTexts: string[] }).paintedTexts = written;
    CanvasRenderingContext2D.prototype.fillText = function (text: string, ...rest: [number, number, number?]) {
      written.push(text);
      fillText.call(this, text, ...rest);
    };
  });
  const paintedNodes = async () => {
    const texts = await page.evaluate(() => (window as unknown as { paintedTexts: string[] }).paintedTexts.splice(0));
    return new Set(texts.filter((text) => text === 'Tall map' || text.startsWith('Branch '))).size;
  };
  const png = await exportAs(page, 'PNG image');
  expect([...png.bytes.subarray(0, 8)]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  // A tall column of branches gives a picture much taller than wide.
  expect(png.bytes.readUInt32BE(20)).toBeGreaterThan(png.bytes.readUInt32BE(16) * 3);
  expect(await paintedNodes()).toBe(BRANCHES + 1);
  const pdf = await exportAs(page, 'PDF document');
  expect(pdf.bytes.subarray(0, 5).toString('latin1')).toBe('%PDF-');
  expect(await paintedNodes()).toBe(BRANCHES + 1);

  // The screen still draws near the viewport only.
  await expect(page.locator('svg.mm-canvas')).toHaveCount(1);
  await expect(canvas).toHaveAttribute('data-partial', 'true');
});
