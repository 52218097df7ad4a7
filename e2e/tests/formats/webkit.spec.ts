import { expect, test } from '@playwright/test';
import { buildHarness, type Harness } from './harness';
import { openInWebKit, type WebKitPage } from './webkitDriver';

// The desktop shows the app in WebKitGTK, whose XML parser, serializer and
// canvas differ from Chromium's: the formats and the picture export run there.

let harness: Harness;
let webkit: WebKitPage;

test.describe.configure({ mode: 'serial' });
test.beforeAll(async () => {
  test.setTimeout(180_000);
  harness = buildHarness();
  webkit = await openInWebKit(harness.outDir, '/index.html');
});
test.afterAll(async () => {
  await webkit?.close();
  harness?.dispose();
});

test('every export format reads back what it carries', async () => {
  for (const formatId of ['qlstead', 'md', 'freemind', 'freeplane', 'wisemapping', 'xmind']) {
    const views = await webkit.run<any>(`return harness.roundTripViews(${JSON.stringify(formatId)});`);
    expect(views.failed, formatId).toBeUndefined();
    expect(views.actual, formatId).toEqual(views.expected);
  }
});

test('broken XML is refused with the parser message and rich text is not mistaken for it', async () => {
  const outcomes = await webkit.run<string[]>(`return Promise.all([
    harness.importOutcome('broken.mm', '<map><node'),
    harness.importOutcome('broken.wxml', '<map><topic text="a">'),
    harness.importOutcome('rich.mm', '<map><node TEXT="a"><richcontent TYPE="NOTE"><html xmlns="http://www.w3.org/1999/xhtml"><body><parsererror>x</parsererror></body></html></richcontent></node></map>'),
  ]);`);
  expect(outcomes[0]).toMatch(/^Invalid \.mm file: \S.*/);
  expect(outcomes[1]).toMatch(/^Invalid WiseMapping file: \S.*/);
  expect(outcomes[2]).toBe('ok');
});

test('a map drawn by the editor exports as PNG and PDF', async () => {
  const result = await webkit.run<any>(`
    const tree = { id: 'root', text: 'Plan', children: [{ id: 'a', text: 'Red', color: '#ef4444', children: [] }] };
    const { png, pixels } = await harness.png(tree, [[4, 4], 'a']);
    const pdf = atob(await harness.pdf(tree, 'Plan'));
    return { pngHeader: atob(png).slice(1, 4), pixels, pdfStart: pdf.slice(0, 8), pdfEnd: pdf.slice(-6) };`);
  expect(result.failed).toBeUndefined();
  expect(result.pngHeader).toBe('PNG');
  expect(result.pixels).toEqual([[15, 23, 42], [239, 68, 68]]);
  expect(result.pdfStart).toBe('%PDF-1.4');
  expect(result.pdfEnd).toBe('%%EOF\n');
});
