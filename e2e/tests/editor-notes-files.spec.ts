import { readFile } from 'node:fs/promises';
import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { storedObjects } from '../fixtures/storedObjects';
import { registerNewAccount } from '../fixtures/account';
import { createFirstVault as createVault } from '../fixtures/vault';
import { addNode, waitForAllSaved } from '../fixtures/mapEditing';
import { expectStatusShown, recordStatusTexts } from '../fixtures/statusLog';
import { waitForPreviews } from '../fixtures/vaultPreviews';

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

/** Builds a PNG of the given size in the page and drops it (with any other files) on the node. */
async function dropOnNode(page: Page, nodeText: string, files: { name: string; type: string; body?: string; bytes?: number[]; png?: [number, number] }[]) {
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
        } else blob = new Blob([file.bytes ? new Uint8Array(file.bytes) : (file.body ?? '')], { type: file.type });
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

    // Escape closes the window in read mode too, as its close button says, from the keys or after a click on the text.
    await page.keyboard.press('Escape');
    await expect(notesWindow(page)).toHaveCount(0);
    await page.keyboard.press('F3');
    await notesWindow(page).getByRole('button', { name: 'Read' }).click();
    await notesWindow(page).locator('.mm-notes-preview h1').click();
    await page.keyboard.press('Escape');
    await expect(notesWindow(page)).toHaveCount(0);
  });
  test('a file added with "+ File" is linked from the note, its link opens the preview, and the hover card shows the note', async ({ page }) => {
    await start(page, 'Linked');
    await addNode(page, 'Tab', 'Report');
    await page.keyboard.press('F3');
    await page.keyboard.type('Read the source');
    await notesWindow(page).getByTestId('notes-file-input').setInputFiles({ name: 'source.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4\n%%EOF\n') });
    await expect(page.getByRole('status').filter({ hasText: '1 file added to notes' })).toBeVisible();
    await expect(noteEditor(page)).toContainText('Read the source');
    await page.keyboard.press('Control+e');
    // The file shows as its preview card, which links to the file.
    await notesWindow(page).locator('a.mm-notes-inline-image-wrap').getByRole('img', { name: 'source.pdf' }).click();
    const preview = page.getByRole('dialog', { name: 'source.pdf' });
    await expect(preview.locator('iframe')).toBeVisible();
    await preview.getByRole('button', { name: 'Close preview' }).click();
    await notesWindow(page).getByRole('button', { name: 'Close (Esc)' }).click();

    await node(page, 'Report').hover();
    const card = page.locator('.mm-note-hover');
    await expect(card).toContainText('Read the source');
    await expect(card.getByRole('img', { name: 'source.pdf' })).toBeVisible();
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
    const vaultId = await start(page, 'Refused');
    await addNode(page, 'Tab', 'Guarded');
    await waitForAllSaved(page);
    // The save's preview pictures go up through the same storage: armed any earlier, the refusal
    // could meet one of them instead of the dropped file.
    await waitForPreviews(page, vaultId, 2);
    await page.request.post(`${service.baseURL}/__test/faults`, { data: { method: 'PUT', path: '/storage/*', status: 403, error: 'Forbidden' } });
    const statusTexts = await recordStatusTexts(page);
    await dropOnNode(page, 'Guarded', [{ name: 'secret.txt', type: 'text/plain', body: 'x' }]);
    await expectStatusShown(statusTexts, 'Upload failed: 403 Forbidden');
    await expect(node(page, 'Guarded').locator('.mm-attachment-indicator')).toHaveCount(0);
    await expect(node(page, 'Guarded')).toHaveText('Guarded');
  });
});

const be32 = (n: number) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
// A PNG header that declares 100000 × 100000 pixels, followed by nothing worth decoding.
const HUGE_PNG = [0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10, ...be32(13), 0x49, 0x48, 0x44, 0x52, ...be32(100000), ...be32(100000), 8, 6, 0, 0, 0, 0, 0, 0, 0];

test.describe('bad input gets a clear message and adds nothing', () => {
  const cases = [
    { name: 'a corrupt picture', file: { name: 'broken.png', type: 'image/png', body: 'not a picture at all' }, message: 'That file is not an image the browser can read' },
    { name: 'a decompression bomb', file: { name: 'bomb.png', type: 'image/png', bytes: HUGE_PNG }, message: 'This picture is too large to open (over 100 megapixels)' },
    { name: 'an empty file', file: { name: 'empty.txt', type: 'text/plain', body: '' }, message: '“empty.txt” is empty, so there is nothing to attach' },
    {
      name: 'a file over the service limit',
      file: { name: 'big.bin', type: 'application/octet-stream', body: 'pretend this is huge' },
      fault: { method: 'POST', path: '/api/mindmaps/*/attachments/init', status: 413, code: 'too_large', error: 'The file is too large' },
      message: 'The file is too large',
    },
  ];
  for (const { name, file, fault, message } of cases) {
    test(name, async ({ page, service }) => {
      await start(page, 'Careful');
      await addNode(page, 'Tab', 'Kept');
      if (fault) await page.request.post(`${service.baseURL}/__test/faults`, { data: fault });
      await dropOnNode(page, 'Kept', [file]);
      await expect(page.getByRole('status').filter({ hasText: message })).toBeVisible();
      await expect(node(page, 'Kept').locator('image.mm-node-image, .mm-attachment-indicator')).toHaveCount(0);
      await expect(page.getByRole('button', { name: 'Undo' })).toBeEnabled();
      await page.keyboard.press('Control+z');
      await expect(node(page, 'Kept')).toHaveCount(0);
    });
  }

  test('a file the service calls unsealed is not opened', async ({ page, service }) => {
    await start(page, 'Vouched');
    await addNode(page, 'Tab', 'Doc');
    await dropOnNode(page, 'Doc', [
      { name: 'x.pdf', type: 'application/pdf', body: '%PDF-1.4\n' },
      { name: 'y.txt', type: 'text/plain', body: 'y' },
    ]);
    await expect(page.getByRole('status').filter({ hasText: '2 encrypted files attached' })).toBeVisible();
    await page.request.post(`${service.baseURL}/__test/faults`, {
      data: { method: 'GET', path: '/api/mindmaps/*/attachments/*/download', phase: 'after', patch: { encrypted: false }, times: -1 },
    });
    await page.keyboard.press('F3');
    await notesWindow(page).getByRole('button', { name: /Details/ }).click();
    await notesWindow(page).getByRole('button', { name: 'x.pdf' }).click();
    const preview = page.getByRole('dialog', { name: 'x.pdf' });
    await expect(preview.getByText('This file is not end-to-end encrypted and was not opened.')).toBeVisible();
    await expect(preview.locator('iframe')).toHaveCount(0);
  });
});
