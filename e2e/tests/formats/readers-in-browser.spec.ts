import { expect, test } from '@playwright/test';
import { buildHarness, type Harness } from './harness';

// The readers and writers in Chromium's own XML parser and serializer, which
// the page uses at run time (the unit tests run them in jsdom).

let harness: Harness;

test.describe.configure({ mode: 'serial' });
test.beforeAll(() => {
  harness = buildHarness();
});
test.afterAll(() => harness.dispose());

const EXPORT_FORMATS = ['qlstead', 'md', 'freemind', 'freeplane', 'wisemapping', 'xmind'];

test('every export format reads back what it carries', async ({ page }) => {
  await harness.open(page);
  for (const formatId of EXPORT_FORMATS) {
    const views = await page.evaluate((id) => (window as any).formatsHarness.roundTripViews(id), formatId);
    expect(views.rootId, formatId).toBe('root');
    expect(views.actual, formatId).toEqual(views.expected);
  }
});

test('hostile files are refused and unusual ones read as in the unit tests', async ({ page }) => {
  await harness.open(page);
  const { refusals, readings } = await page.evaluate(() => (window as any).formatsHarness.fileTableOutcomes());
  for (const { name, outcome, expected } of [...refusals, ...readings]) expect(outcome, name).toEqual(expected);
});

const deepFreeMind = `<map>${'<node TEXT="x">'.repeat(1001)}${'</node>'.repeat(1001)}</map>`;

test.describe('files refused or read in the browser', () => {
  for (const [fileName, text, outcome] of [
    ['broken.mm', '<map><node', /^Invalid \.mm file: \S.*/],
    ['entities.mm', '<!DOCTYPE map [<!ENTITY a "aaaa">]><map><node TEXT="&a;"/></map>', /^Invalid \.mm file: DOCTYPE declarations are not allowed$/],
    ['deep.mm', deepFreeMind, /^This map is nested too deeply to import \(over 1,000 levels\)\.$/],
    ['broken.wxml', '<map><topic text="a">', /^Invalid WiseMapping file: \S.*/],
    ['nothing.xml', '<mindmap/>', /^No <map> element found in WiseMapping file$/],
    [
      'rich.mm',
      '<map><node TEXT="a"><richcontent TYPE="NOTE"><html xmlns="http://www.w3.org/1999/xhtml"><body><parsererror>x</parsererror></body></html></richcontent></node></map>',
      /^ok$/,
    ],
  ] as const) {
    test(fileName, async ({ page }) => {
      await harness.open(page);
      const result = await page.evaluate(
        ([name, content]) => (window as any).formatsHarness.importOutcome(name, content),
        [fileName, text],
      );
      expect(result).toMatch(outcome);
    });
  }
});
