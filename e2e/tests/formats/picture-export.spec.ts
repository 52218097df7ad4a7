import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { buildHarness, type Harness } from './harness';

// The picture export in a real browser: the harness paints a map as the
// editor's Export menu does, and the tests read the PNG's size, its colours
// and the PDF back.

let harness: Harness;

// One harness build serves the whole file.
test.describe.configure({ mode: 'serial' });
test.beforeAll(() => {
  harness = buildHarness();
});
test.afterAll(() => harness.dispose());

const TREE = { id: 'root', text: 'Plan', children: [] };

async function openHarness(page: Page) {
  await harness.open(page);
  await page.evaluate(() => document.documentElement.style.setProperty('--mm-root-fill', '#ff00ff'));
}

/** Width and height from a PNG's header chunk. */
function pngSize(png: Buffer): [number, number] {
  expect(png.subarray(1, 4).toString('latin1')).toBe('PNG');
  return [png.readUInt32BE(16), png.readUInt32BE(20)];
}

test('the PNG shows resolved colours and each picture from its full size, its thumbnail or not at all', async ({ page }) => {
  await openHarness(page);
  // Full-size pictures behind object addresses: one that opens, one whose address is gone (its
  // thumbnail stands in), and one gone with a thumbnail that does not open either.
  const { pixels } = await page.evaluate(async () => {
    document.documentElement.style.setProperty('--mm-toolbar-border', '#00ffff');
    const square = async (colour: string) => {
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = 20;
      const ctx = canvas.getContext('2d')!;
      ctx.fillStyle = colour;
      ctx.fillRect(0, 0, 20, 20);
      return canvas;
    };
    const red = await square('#ff0000');
    const fullSize = URL.createObjectURL(await new Promise<Blob>((resolve) => red.toBlob((b) => resolve(b!))));
    const gone = URL.createObjectURL(new Blob(['x']));
    URL.revokeObjectURL(gone);
    const blueThumb = (await square('#0000ff')).toDataURL('image/png');
    const picture = (thumb: string) => ({ thumb, w: 40, h: 40 });
    const tree = {
      id: 'root',
      text: 'Plan',
      children: [
        { id: 'full', text: 'Full', image: picture(blueThumb), children: [] },
        { id: 'gone', text: 'Gone', image: picture(blueThumb), children: [] },
        { id: 'broken', text: 'Broken', image: picture('data:image/png;base64,AAAA'), children: [] },
      ],
    };
    return (window as any).formatsHarness.png(tree, ['root', 'full', 'gone', 'broken', [4, 4], [28, 28]], { full: fullSize, gone, broken: gone });
  });
  expect(pixels).toEqual([
    [255, 0, 255], // the root in the page's own colour
    [255, 0, 0], // the full-size picture
    [0, 0, 255], // the thumbnail of a picture whose address is gone
    [30, 41, 59], // nothing opens: the picture is left out, the node shows
    [15, 23, 42], // the default canvas background
    [0, 255, 255], // the first dot of the canvas' grid, in the page's own colour
  ]);
});

test('the picture holds the drawing with its margins and the watermark\'s room, at twice its size', async ({ page }) => {
  await openHarness(page);
  // An empty root is the smallest box, 80 × 36, and has no fold buttons.
  const { png } = await page.evaluate((tree) => (window as any).formatsHarness.png(tree, []), { ...TREE, text: '' });
  expect(pngSize(Buffer.from(png, 'base64'))).toEqual([(80 + 2 * 40) * 2, (36 + 2 * 40 + 80) * 2]);
});

test("a map exports with its own boxes, colours and the page's variables", async ({ page }) => {
  await openHarness(page);
  const { pixels } = await page.evaluate(() =>
    (window as any).formatsHarness.png(
      {
        id: 'root',
        text: 'Quarterly plan',
        children: [
          { id: 'a', text: 'Red branch', color: '#ef4444', children: [{ id: 'a1', text: 'Leaf', children: [] }] },
          { id: 'b', text: 'Left branch', side: 'left', color: '#22c55e', children: [] },
        ],
      },
      ['root', 'a', 'b'],
    ),
  );
  expect(pixels).toEqual([
    [255, 0, 255],
    [239, 68, 68],
    [34, 197, 94],
  ]);
});

test('the PDF passes qpdf, is one A4 landscape page and renders', async ({ page }) => {
  await openHarness(page);
  const pdf = await page.evaluate((tree) => (window as any).formatsHarness.pdf(tree, 'Plan (v3)'), TREE);
  const file = path.join(harness.workDir, 'map.pdf');
  writeFileSync(file, Buffer.from(pdf, 'base64'));

  const check = spawnSync('qpdf', ['--check', file], { encoding: 'utf8' });
  expect(check.status, check.stdout + check.stderr).toBe(0);
  const info = spawnSync('pdfinfo', [file], { encoding: 'utf8' });
  expect(info.stdout).toMatch(/^Pages:\s+1$/m);
  expect(info.stdout).toMatch(/^Page size:\s+841\.89 x 595\.28 pts/m);
  expect(info.stdout).toMatch(/^Title:\s+Plan \(v3\)$/m);
  const render = spawnSync('pdftoppm', ['-r', '36', '-singlefile', '-png', file]);
  expect(render.status).toBe(0);
  expect(pngSize(render.stdout)).toEqual([421, 298]);
});
