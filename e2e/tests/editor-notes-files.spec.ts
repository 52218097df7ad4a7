import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { createFirstVault as createVault } from '../fixtures/vault';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';

const PASSPHRASE = 'correct horse battery staple';
const KEY_WORK_TIMEOUT = 90_000;

test.describe.configure({ timeout: 180_000 });

const notesWindow = (page: Page) => page.getByRole('dialog', { name: 'Notes' });
const noteEditor = (page: Page) => notesWindow(page).locator('.cm-content');
/** An empty note shows only the editor's placeholder. */
const emptyNote = (page: Page) => notesWindow(page).locator('.cm-content .cm-placeholder');
const node = (page: Page, text: string) => page.locator('[data-node]', { hasText: text });

async function start(page: Page, title: string): Promise<string> {
  await registerNewAccount(page, 'nf', PASSPHRASE);
  return createVault(page, title);
}

async function filesUnder(dir: string): Promise<string[]> {
  const entries = await readdir(dir, { withFileTypes: true, recursive: true });
  return entries.filter((entry) => entry.isFile()).map((entry) => path.join(entry.parentPath, entry.name));
}

/** Every stored object of the service (the SQLite files aside). */
async function storedObjects(dataDir: string): Promise<Buffer[]> {
  const files = (await filesUnder(dataDir)).filter((file) => !/\.(db|sqlite|db-wal|db-shm|sqlite-wal|sqlite-shm)$/.test(file));
  return Promise.all(files.map((file) => readFile(file)));
}

/** Builds a PNG of the given size in the page and drops it (with any other files) on the node. */
async function dropOnNode(page: Page, nodeText: string, files: { name: string; type: string; body?: string; png?: [number, number] }[]) {
  const box = (await node(page, nodeText).boundingBox())!;
  await page.evaluate(
    async ({ files, x, y }) => {
      const transfer = new DataTransfer();
      for (const file of files) {
        let blob: Blob;
        if (file.png) {
          const canvas = document.createElement('canvas');
          [canvas.width, canvas.height] = file.png;
          const context = canvas.getContext('2d')!;
          const gradient = context.createLinearGradient(0, 0, canvas.width, canvas.height);
          gradient.addColorStop(0, '#f97316');
          gradient.addColorStop(1, '#2563eb');
          context.fillStyle = gradient;
          context.fillRect(0, 0, canvas.width, canvas.height);
          blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), 'image/png'));
        } else blob = new Blob([file.body ?? ''], { type: file.type });
        transfer.items.add(new File([blob], file.name, { type: file.type }));
      }
      const canvas = document.querySelector('svg.mm-canvas')!;
      for (const type of ['dragenter', 'dragover', 'drop']) {
        canvas.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, dataTransfer: transfer }));
      }
    },
    { files, x: box.x + box.width / 2, y: box.y + box.height / 2 },
  );
}

test.describe('node notes', () => {
  test('a note typed and closed at once is kept once, one undo removes it, and switching nodes commits', async ({ page }) => {
    await start(page, 'Notebook');
    await addNode(page, 'Tab', 'Alpha');
    await page.keyboard.press('F3');
    await page.keyboard.type('first thoughts');
    await page.keyboard.press('Escape');
    await expect(notesWindow(page)).toHaveCount(0);

    await page.keyboard.press('F3');
    await expect(noteEditor(page)).toHaveText('first thoughts');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+z');
    await page.keyboard.press('F3');
    await expect(emptyNote(page)).toBeVisible();
    await page.keyboard.press('Escape');

    await addNode(page, 'Enter', 'Beta');
    await page.keyboard.press('F3');
    await page.keyboard.type('beta note');
    // A click beside the window closes it, and what was typed is kept.
    await page.mouse.click(5, 300);
    await expect(notesWindow(page)).toHaveCount(0);
    await node(page, 'Alpha').click();
    await page.keyboard.press('F3');
    await expect(emptyNote(page)).toBeVisible();
    await page.keyboard.press('Escape');
    await node(page, 'Beta').click();
    await page.keyboard.press('F3');
    await expect(noteEditor(page)).toHaveText('beta note');
  });

  test('read mode renders Markdown, a click ticks the right task line, and hostile markup stays inert', async ({ page }) => {
    await start(page, 'Reading');
    await addNode(page, 'Tab', 'Plans');
    await page.keyboard.press('F3');
    await page.keyboard.insertText(
      [
        '# Weekly plan',
        '',
        '- apples',
        '- pears',
        '',
        '- [ ] first task',
        '- [ ] second task',
        '',
        '<img src=x onerror="window.__xss = 1">',
        '',
        '[script link](javascript:window.__xss=2)',
        '',
        '[html link](data:text/html,<script>parent.__xss=3</script>)',
      ].join('\n'),
    );
    await page.keyboard.press('Control+e');
    const preview = notesWindow(page).locator('.mm-notes-preview');
    await expect(preview.locator('h1')).toHaveText('Weekly plan');
    await expect(preview.locator('li')).toHaveCount(4);
    await preview.locator('input.mm-notes-task').nth(1).click();
    await expect(preview.locator('input.mm-notes-task').nth(1)).toBeChecked();
    await expect(preview.locator('input.mm-notes-task').nth(0)).not.toBeChecked();
    await expect(preview.locator('a', { hasText: 'script link' })).not.toHaveAttribute('href', /.*/);
    await expect(preview.locator('a', { hasText: 'html link' })).not.toHaveAttribute('href', /.*/);
    await expect(preview.locator('img[onerror]')).toHaveCount(0);
    await preview.locator('a', { hasText: 'script link' }).click();
    await preview.locator('a', { hasText: 'html link' }).click();
    expect(await page.evaluate(() => (window as unknown as { __xss?: number }).__xss)).toBeUndefined();

    await page.keyboard.press('Control+e');
    await expect(noteEditor(page)).toContainText('second task');
    await page.keyboard.press('Escape');
    await page.keyboard.press('F3');
    await page.keyboard.press('Control+e');
    await expect(notesWindow(page).locator('input.mm-notes-task').nth(1)).toBeChecked();
    await expect(notesWindow(page).locator('input.mm-notes-task').nth(0)).not.toBeChecked();
  });
});

test.describe('node pictures and files', () => {
  test('a dropped 1000 × 100 PNG becomes a sealed WebP thumbnail that survives a reload and opens full size', async ({ page, service }) => {
    await start(page, 'Gallery');
    await addNode(page, 'Tab', 'Sunset');
    const before = await storedObjects(service.dataDir);
    await dropOnNode(page, 'Sunset', [{ name: 'wide.png', type: 'image/png', png: [1000, 100] }]);
    await expect(page.getByRole('status').filter({ hasText: 'Image added to node' })).toBeVisible();
    const picture = node(page, 'Sunset').locator('image.mm-node-image');
    await expect(picture).toHaveAttribute('width', '64');
    await expect(picture).toHaveAttribute('height', '24');
    expect(await picture.getAttribute('href')).toMatch(/^data:image\/webp;base64,/);
    await waitForAllSaved(page);

    const after = await storedObjects(service.dataDir);
    expect(after.length).toBeGreaterThanOrEqual(before.length + 2);
    for (const bytes of after) {
      expect(bytes.includes(Buffer.from('\x89PNG', 'latin1'))).toBe(false);
      expect(bytes.includes(Buffer.from('WEBPVP8'))).toBe(false);
    }

    await page.reload();
    await page.getByPlaceholder('Enter your passphrase').fill(PASSPHRASE);
    await page.getByRole('button', { name: 'Unlock' }).click();
    await expect(node(page, 'Sunset').locator('image.mm-node-image')).toHaveAttribute('width', '64', { timeout: KEY_WORK_TIMEOUT });
    await node(page, 'Sunset').locator('image.mm-node-image').click();
    const window = page.getByRole('dialog', { name: 'wide.png' });
    await expect(window.locator('img')).toBeVisible();
    expect(await window.locator('img').evaluate((img: HTMLImageElement) => [img.naturalWidth, img.naturalHeight])).toEqual([1000, 100]);
  });

  test('a picture pasted from the clipboard goes onto the selected node', async ({ page }) => {
    await start(page, 'Pasting');
    await addNode(page, 'Tab', 'Target');
    await page.evaluate(async () => {
      const canvas = document.createElement('canvas');
      canvas.width = 50;
      canvas.height = 40;
      canvas.getContext('2d')!.fillRect(0, 0, 50, 40);
      const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), 'image/png'));
      const transfer = new DataTransfer();
      transfer.items.add(new File([blob], 'clip.png', { type: 'image/png' }));
      document.body.dispatchEvent(new ClipboardEvent('paste', { bubbles: true, cancelable: true, clipboardData: transfer }));
    });
    await expect(node(page, 'Target').locator('image.mm-node-image')).toHaveAttribute('height', '51');
  });

  test('a PDF and a text file dropped on a node are previewed, downloaded as they were and deleted', async ({ page }) => {
    await start(page, 'Papers');
    await addNode(page, 'Tab', 'Sources');
    const text = 'plain words, kept exactly\n';
    await dropOnNode(page, 'Sources', [
      { name: 'paper.pdf', type: 'application/pdf', body: '%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n' },
      { name: 'words.txt', type: 'text/plain', body: text },
    ]);
    await expect(page.getByRole('status').filter({ hasText: '2 encrypted files attached' })).toBeVisible();

    await page.keyboard.press('F3');
    await notesWindow(page).getByRole('button', { name: /Details/ }).click();
    await expect(notesWindow(page).getByText('2 files')).toBeVisible();
    await expect(notesWindow(page).locator('.mm-notes-file img')).toHaveCount(2);
    await notesWindow(page).getByRole('button', { name: 'paper.pdf' }).click();
    const preview = page.getByRole('dialog', { name: 'paper.pdf' });
    await expect(preview.locator('iframe[title="paper.pdf"]')).toBeVisible();
    await preview.getByRole('button', { name: 'Close', exact: true }).click();
    await expect(preview).toHaveCount(0);

    const download = page.waitForEvent('download');
    await notesWindow(page).getByRole('button', { name: 'words.txt' }).click();
    const saved = await download;
    expect(saved.suggestedFilename()).toBe('words.txt');
    expect(await readFile((await saved.path())!, 'utf8')).toBe(text);

    await notesWindow(page).locator('.mm-notes-file', { hasText: 'words.txt' }).getByRole('button', { name: 'Delete attachment' }).click();
    await expect(page.getByRole('status').filter({ hasText: 'Attachment removed' })).toBeVisible();
    await expect(notesWindow(page).getByText('1 file', { exact: true })).toBeVisible();
  });

  test('a storage that refuses the upload shows why and leaves the node unchanged', async ({ page, service }) => {
    await start(page, 'Refused');
    await addNode(page, 'Tab', 'Guarded');
    await waitForAllSaved(page);
    await page.request.post(`${service.baseURL}/__test/faults`, { data: { method: 'PUT', path: '/storage/*', status: 403, error: 'Forbidden' } });
    await dropOnNode(page, 'Guarded', [{ name: 'secret.txt', type: 'text/plain', body: 'x' }]);
    await expect(page.getByRole('status').filter({ hasText: 'Upload failed: 403 Forbidden' })).toBeVisible();
    await expect(node(page, 'Guarded').locator('.mm-attachment-indicator')).toHaveCount(0);
    await expect(node(page, 'Guarded')).toHaveText('Guarded');
  });
});
