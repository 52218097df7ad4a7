import { expect, test } from '@playwright/test';
import { useDrawingHarness } from '../../fixtures/drawingHarness';

// The editor's map drawing in Chromium: what the canvas style sheet and the
// SVG engine decide (outlines, text placement, band colours, geometry),
// which a DOM emulation cannot show.

const openHarness = useDrawingHarness('workspace/editor/render/testing', 'mapDrawingHarness');

type Box = { x: number; y: number; w: number; h: number };

const fixture = {
  id: 'root',
  text: 'Plans',
  children: [
    { id: 'red', text: 'Red', color: '#ef4444', tags: ['urgent'], children: [{ id: 'plain', text: 'Plain', children: [] }] },
    { id: 'dated', text: 'Dated', startDate: '2025-03-01T09:30', children: [] },
    { id: 'folded', text: 'Folded', collapsed: true, children: [{ id: 'f1', text: 'f1', children: [] }, { id: 'f2', text: 'f2', children: [] }, { id: 'f3', text: 'f3', children: [] }] },
    { id: 'target', text: 'Target', children: [] },
  ],
};

test('outlines, text and connectors follow the canvas style sheet', async ({ page }) => {
  await openHarness(page);
  await page.evaluate((tree) => (window as any).mapDrawingHarness.draw(tree, { selectedId: 'red', dropTargetId: 'target', focus: ['red', 'plain'] }), fixture);
  const styleOf = (selector: string) =>
    page.evaluate((s) => {
      const style = getComputedStyle(document.querySelector(s)!);
      return { stroke: style.stroke, strokeWidth: style.strokeWidth, opacity: style.opacity, fontSize: style.fontSize, fontWeight: style.fontWeight, textAnchor: style.textAnchor };
    }, selector);

  expect(await styleOf('[data-node="red"] > .mm-node-box')).toMatchObject({ stroke: 'rgb(124, 58, 237)', strokeWidth: '2.5px' });
  expect(await styleOf('[data-node="target"] > .mm-node-box')).toMatchObject({ stroke: 'rgb(34, 197, 94)', strokeWidth: '3px' });
  expect(await styleOf('[data-node="plain"] > .mm-node-box')).toMatchObject({ strokeWidth: '1.5px' });
  expect(await styleOf('[data-node="root"] .mm-node-text')).toMatchObject({ fontSize: '15px', fontWeight: '700', textAnchor: 'middle' });
  expect(await styleOf('[data-node="plain"] .mm-node-text')).toMatchObject({ fontSize: '13px', fontWeight: '400' });
  expect(await styleOf('.mm-connection[data-edge="plain"]')).toMatchObject({ opacity: '0.55', strokeWidth: '2px' });
  expect(await styleOf('.mm-connection[data-edge="dated"]')).toMatchObject({ opacity: '0.08' });
  expect(await styleOf('[data-node="dated"]')).toMatchObject({ opacity: '0.12' });
});

test('node drawings fill their laid-out boxes, with the badge above and bands inside', async ({ page }) => {
  await openHarness(page);
  const boxes: Record<string, Box> = await page.evaluate((tree) => (window as any).mapDrawingHarness.draw(tree), fixture);
  const measured = await page.evaluate(() => {
    const bbox = (selector: string) => {
      const element = document.querySelector(selector) as SVGGraphicsElement;
      const box = element.getBBox();
      const matrix = element.getCTM()!;
      const layer = (document.querySelector('.mm-canvas > g') as SVGGraphicsElement).getCTM()!;
      // Back into canvas units: undo the pan of the drawing layer.
      return { x: box.x + matrix.e - layer.e, y: box.y + matrix.f - layer.f, w: box.width, h: box.height };
    };
    return {
      plainBox: bbox('[data-node="plain"] > .mm-node-box'),
      dateBadge: bbox('[data-node="dated"] .mm-date-badge'),
      datedBox: bbox('[data-node="dated"] > .mm-node-box'),
      redTags: bbox('[data-node="red"] rect[rx="6.5"]'),
      redBox: bbox('[data-node="red"] > .mm-node-box'),
      separators: [...document.querySelectorAll('[data-node="red"] line')].map((line) => getComputedStyle(line).stroke),
      foldLabel: document.querySelector('[data-node="folded"] .mm-collapse-btn text')!.textContent,
    };
  });
  for (const key of ['x', 'y', 'w', 'h'] as const) expect(measured.plainBox[key]).toBeCloseTo(boxes.plain[key], 1);
  expect(measured.dateBadge.y + measured.dateBadge.h).toBeLessThanOrEqual(measured.datedBox.y);
  // The 34 units reserved above the box; the text's ascent may reach a unit or two further.
  expect(measured.dateBadge.y).toBeGreaterThanOrEqual(boxes.dated.y - 34 - 3);
  expect(measured.redTags.y).toBeGreaterThanOrEqual(measured.redBox.y);
  expect(measured.redTags.y + measured.redTags.h).toBeLessThanOrEqual(measured.redBox.y + 18);
  expect(measured.separators).toEqual(['rgba(255, 255, 255, 0.133)']);
  expect(measured.foldLabel).toBe('+3');
});

test('hover brightens a box, the selected box glows and outline changes ease', async ({ page }) => {
  await openHarness(page);
  await page.evaluate((tree) => (window as any).mapDrawingHarness.draw(tree, { selectedId: 'red', dropTargetId: 'target' }), fixture);
  const boxStyle = (id: string) =>
    page.evaluate((nodeId) => {
      const style = getComputedStyle(document.querySelector(`[data-node="${nodeId}"] > .mm-node-box`)!);
      return { filter: style.filter, transitionDuration: style.transitionDuration, transitionProperty: style.transitionProperty };
    }, id);

  expect((await boxStyle('red')).filter).toMatch(/^drop-shadow\(rgb\(124, 58, 237\) 0px 0px 6px\)$/);
  expect((await boxStyle('target')).filter).toMatch(/^drop-shadow\(rgba\(34, 197, 94, 0\.53\d*\) 0px 0px 8px\)$/);
  const plain = await boxStyle('plain');
  expect(plain.filter).toBe('none');
  expect(plain.transitionProperty).toContain('stroke-width');
  expect(plain.transitionDuration.split(', ')[0]).toBe('0.12s');

  // The filter eases in too: read it once the change has run its course.
  const settledFilter = (id: string) => expect.poll(async () => (await boxStyle(id)).filter);
  await page.hover('[data-node="plain"] > .mm-node-box');
  await settledFilter('plain').toBe('brightness(1.08)');
  await page.hover('[data-node="red"] > .mm-node-box');
  await settledFilter('red').toMatch(/^brightness\(1\.08\) drop-shadow\(rgb\(124, 58, 237\) 0px 0px 6px\)$/);
  await settledFilter('plain').toBe('none');
});

// Long and wide texts in every font the drawing uses: the root's, a search hit's
// bold, the vault link's, beside a checkbox, icons and a progress pie.
const textCases: Array<{ label: string; tree: unknown; hits?: string[] }> = [
  {
    label: 'a long root title with children on both sides',
    tree: { id: 'root', text: 'Quarterly planning for the Wombat Brigade, West Wing', children: [{ id: 'r', text: 'Right', children: [] }, { id: 'l', text: 'Left', side: 'left', children: [] }] },
  },
  {
    label: 'a root of wide capitals over two lines',
    tree: { id: 'root', text: 'WWW MMM QQQ OOO\nMMMMWWWW mmmmwwww', children: [{ id: 'r', text: 'Right', children: [] }] },
  },
  {
    label: 'search hits drawn bold, one with children',
    tree: {
      id: 'root',
      text: 'Map',
      children: [
        { id: 'hit', text: 'Mammoth wombat migrations west of the mountains, mostly in warm summers', children: [{ id: 'kid', text: 'WWMM wwmm WWMM wwmm', children: [] }] },
        { id: 'left', text: 'Maximum warmth, mostly', side: 'left', children: [{ id: 'leftKid', text: 'k', children: [] }] },
      ],
    },
    hits: ['root', 'hit', 'kid', 'left'],
  },
  {
    label: 'a coloured node with a checkbox, icons and a progress pie, and a long vault link',
    tree: {
      id: 'root',
      text: 'Map',
      children: [
        { id: 'task', text: 'Wide WWMM task title', color: '#ef4444', checked: true, icons: ['Star', 'Heart'], progress: 40, children: [{ id: 't1', text: 't', children: [] }] },
        { id: 'linked', text: 'x', link: { type: 'vault', id: 'v2', label: 'A linked vault with a rather long title WWMM' }, children: [] },
      ],
    },
  },
];

for (const { label, tree, hits } of textCases) {
  test(`every drawn text stays inside its box and clear of the fold buttons: ${label}`, async ({ page }) => {
    await openHarness(page);
    await page.evaluate(({ t, h }) => (window as any).mapDrawingHarness.draw(t, { hits: h }), { t: tree, h: hits ?? [] });
    const groups = await page.evaluate(() => {
      const layer = (document.querySelector('.mm-canvas > g') as SVGGraphicsElement).getCTM()!;
      const bbox = (element: Element) => {
        const box = (element as SVGGraphicsElement).getBBox();
        const matrix = (element as SVGGraphicsElement).getCTM()!;
        return { left: box.x + matrix.e - layer.e, right: box.x + box.width + matrix.e - layer.e, top: box.y + matrix.f - layer.f, bottom: box.y + box.height + matrix.f - layer.f };
      };
      return [...document.querySelectorAll('[data-node]')].map((group) => ({
        id: group.getAttribute('data-node')!,
        box: bbox(group.querySelector(':scope > .mm-node-box')!),
        texts: [...group.querySelectorAll('.mm-node-text, .mm-vault-link text')].map((text) => ({ text: text.textContent, ...bbox(text) })),
        folds: [...group.querySelectorAll('.mm-collapse-btn circle')].map(bbox),
      }));
    });
    expect(groups.length).toBeGreaterThan(1);
    for (const { id, box, texts, folds } of groups) {
      expect(texts.length, id).toBeGreaterThan(0);
      for (const text of texts) {
        const where = `${id}: "${text.text}" ${JSON.stringify(text)} in ${JSON.stringify(box)}`;
        expect(text.left, where).toBeGreaterThanOrEqual(box.left);
        expect(text.right, where).toBeLessThanOrEqual(box.right);
        expect(text.top, where).toBeGreaterThanOrEqual(box.top);
        expect(text.bottom, where).toBeLessThanOrEqual(box.bottom);
        for (const fold of folds) {
          const apart = text.right <= fold.left || text.left >= fold.right;
          expect(apart, `${where} under the fold button ${JSON.stringify(fold)}`).toBe(true);
        }
      }
    }
  });
}
