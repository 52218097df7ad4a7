import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { buildHarness, type Harness } from './harness';

// The picture export in a real browser: the harness draws a map-shaped SVG
// (or the editor's own drawing), and the tests read the PNG's size, its
// colours and the PDF back.

let harness: Harness;

// One harness build serves the whole file.
test.describe.configure({ mode: 'serial' });
test.beforeAll(() => {
  harness = buildHarness();
});
test.afterAll(() => harness.dispose());

async function openHarness(page: Page) {
  await harness.open(page);
  // A drawing like the editor's: pan-and-zoom group, connections, nodes with
  // style variables, a picture behind an object address, one whose address is
  // gone (its thumbnail stands in), one without thumbnail, and HTML content.
  await page.evaluate(async () => {
    document.documentElement.style.setProperty('--mm-root-fill', '#ff00ff');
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
    document.body.innerHTML = `
      <svg id="map" class="mm-canvas" width="800" height="600" xmlns="http://www.w3.org/2000/svg">
        <g transform="translate(160, 300) scale(1.5)">
          <g class="mm-connections"><path d="M 0 0 L 300 100" stroke="var(--mm-connection, #ffff00)" stroke-width="2" fill="none"/></g>
          <g class="mm-nodes">
            <rect x="-50" y="-20" width="100" height="40" fill="var(--mm-root-fill)"/>
            <rect x="200" y="80" width="150" height="40" fill="var(--mm-node-fill, #00ff00)"/>
            <image href="${fullSize}" data-glyph="${blueThumb}" x="210" y="90" width="20" height="20"/>
            <image href="${gone}" data-glyph="${blueThumb}" x="260" y="90" width="20" height="20"/>
            <image href="${gone}" x="310" y="90" width="20" height="20"/>
            <foreignObject x="0" y="0" width="10" height="10"><div xmlns="http://www.w3.org/1999/xhtml">x</div></foreignObject>
          </g>
        </g>
      </svg>`;
  });
}

/** Width and height from a PNG's header chunk. */
function pngSize(png: Buffer): [number, number] {
  expect(png.subarray(1, 4).toString('latin1')).toBe('PNG');
  return [png.readUInt32BE(16), png.readUInt32BE(20)];
}

// The drawing spans x −50…350 and y −20…120; with the margins and the
// watermark's room the picture is 480 × 300 map units, drawn at scale 2.
const toCanvas = (x: number, y: number): [number, number] => [(x + 50 + 40) * 2, (y + 20 + 40) * 2];

test('the PNG has the expected size, resolved colours and self-contained pictures', async ({ page }) => {
  await openHarness(page);
  const points = [toCanvas(0, 0), toCanvas(220, 100), toCanvas(270, 100), toCanvas(320, 100), [4, 4] as [number, number]];
  const { png, pixels } = await page.evaluate(
    (points) => (window as any).formatsHarness.png(document.getElementById('map'), points),
    points,
  );
  expect(pngSize(Buffer.from(png, 'base64'))).toEqual([960, 600]);
  expect(pixels).toEqual([
    [255, 0, 255], // the root in the page's own colour
    [255, 0, 0], // the full-size picture, inlined
    [0, 0, 255], // the thumbnail of a picture whose address is gone
    [0, 255, 0], // no thumbnail: the picture is left out, the node shows
    [15, 23, 42], // the default canvas background
  ]);
});

test("a map drawn by the editor exports with its own boxes, colours and the page's variables", async ({ page }) => {
  await openHarness(page);
  const { png, pixels, expected } = await page.evaluate(async () => {
    const harness = (window as any).formatsHarness;
    const svg: SVGSVGElement = harness.drawMap({
      id: 'root',
      text: 'Quarterly plan',
      children: [
        { id: 'a', text: 'Red branch', color: '#ef4444', children: [{ id: 'a1', text: 'Leaf', children: [] }] },
        { id: 'b', text: 'Left branch', side: 'left', color: '#22c55e', children: [] },
      ],
    });
    // Canvas point of a node: its place in the drawing's box, plus the margin, times the scale.
    const groups = ['g.mm-connections', 'g.mm-nodes'].map((s) => svg.querySelector(s)!.getBoundingClientRect());
    const left = Math.min(...groups.map((r) => r.left));
    const top = Math.min(...groups.map((r) => r.top));
    // A point in the box's fill, clear of its text, outline, corners and fold buttons.
    const insideBox = (id: string): [number, number] => {
      const box = svg.querySelector(`g[data-node="${id}"] > rect`)!.getBoundingClientRect();
      return [(box.left + box.width / 4 - left + 40) * 2, (box.top + 5 - top + 40) * 2].map(Math.round) as [number, number];
    };
    const points = [insideBox('root'), insideBox('a'), insideBox('b')];
    const width = Math.ceil(Math.max(...groups.map((r) => r.right)) - left + 80) * 2;
    const height = Math.ceil(Math.max(...groups.map((r) => r.bottom)) - top + 160) * 2;
    return { ...(await harness.png(svg, points)), expected: [width, height] };
  });
  expect(pngSize(Buffer.from(png, 'base64'))).toEqual(expected);
  expect(pixels).toEqual([
    [255, 0, 255],
    [239, 68, 68],
    [34, 197, 94],
  ]);
});

test('the PDF passes qpdf, is one A4 landscape page and renders', async ({ page }) => {
  await openHarness(page);
  const pdf = await page.evaluate(() => (window as any).formatsHarness.pdf(document.getElementById('map'), 'Plan (v3)'));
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
