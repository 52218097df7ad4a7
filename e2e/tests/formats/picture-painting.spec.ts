import { expect, test, type Page } from '@playwright/test';
import { buildHarness, type Harness } from './harness';

// The picture export paints the map from its layout. The browser's own
// rendering of the editor's SVG of the same map is the reference: both are
// made in the same page and compared cell by cell.

let harness: Harness;

test.describe.configure({ mode: 'serial' });
test.beforeAll(() => {
  harness = buildHarness();
});
test.afterAll(() => harness.dispose());

const WORDS = ['Plan', 'Budget', 'Research', 'Launch', 'Review', 'Design', 'Hiring', 'Risks'];
const PICTURE = 'picture';

/**
 * 200 nodes with every mark a node can carry, spread over the map: own
 * colours, icons, checkboxes, progress, tags, notes, files, pictures, vault
 * links, web links, dates, long and multi-line texts, and folded branches.
 */
function sampleMap() {
  const root: any = { id: 'root', text: 'Quarterly plan', children: [] };
  const queue = [root];
  let made = 1;
  while (made < 200) {
    const parent = queue.shift();
    for (let i = 0; i < (parent === root ? 6 : 4) && made < 200; i += 1, made += 1) {
      const n = made;
      const node: any = { id: `n${n}`, text: `${WORDS[n % WORDS.length]} ${n}`, children: [] };
      if (n % 9 === 0) node.text = `A long text that runs well past the width of an ordinary node ${n}`;
      if (n % 10 === 3) node.text = `First line ${n}\nsecond line\nthird`;
      if (n % 11 === 0) node.color = '#0ea5e9';
      if (n % 13 === 0) node.icons = ['Star', 'Flag'];
      if (n % 7 === 0) node.checked = n % 14 === 0;
      if (n % 19 === 0) node.progress = n % 38 === 0 ? 100 : 40;
      if (n % 17 === 0) node.tags = ['alpha', 'a tag longer than fourteen'];
      if (n % 6 === 1) node.notes = 'A note';
      if (n % 8 === 2) node.attachments = [{ attachment_id: `f${n}` }, ...(n % 16 === 2 ? [{ attachment_id: `g${n}` }] : [])];
      if (n % 15 === 4) node.image = { thumb: PICTURE, w: 96, h: 64, name: 'Photo' };
      if (n % 12 === 5) node.link = { type: 'vault', id: `vault-${n}`, label: `Budget vault ${n}` };
      if (n % 14 === 6) node.urls = [{ url: 'https://example.org/a/very/long/address/that/goes/on', label: '' }];
      if (n % 23 === 8) Object.assign(node, { startDate: '2026-02-03T09:30', endDate: '2026-02-10T17:00' });
      if (n % 25 === 10) node.collapsed = true;
      if (parent === root && i % 2 === 1) node.side = 'left';
      parent.children.push(node);
      queue.push(node);
    }
  }
  return root;
}

/** A map whose picture reaches past its boxes: dates above the leftmost node, a web link past the rightmost. */
function marksOutsideBoxes() {
  return {
    id: 'root',
    text: 'Trip',
    startDate: '2026-05-01T08:00',
    endDate: '2026-05-09T20:00',
    children: [
      { id: 'l', text: 'Left', side: 'left', startDate: '2026-05-02T10:00', children: [] },
      { id: 'r', text: 'Right', urls: [{ url: 'https://example.org/an/address/far/longer/than/its/node', label: '' }], children: [] },
    ],
  };
}

async function compare(page: Page, tree: unknown, theme: 'dark' | 'light', scene: Record<string, unknown>) {
  return page.evaluate(
    async ({ tree, theme, scene, marker }) => {
      // A picture with detail in it: a slip in its placement or crop shows.
      const canvas = document.createElement('canvas');
      canvas.width = 48;
      canvas.height = 40;
      const ctx = canvas.getContext('2d')!;
      const gradient = ctx.createLinearGradient(0, 0, 48, 40);
      gradient.addColorStop(0, '#f97316');
      gradient.addColorStop(1, '#1d4ed8');
      ctx.fillStyle = gradient;
      ctx.fillRect(0, 0, 48, 40);
      ctx.fillStyle = '#ffffff';
      ctx.fillRect(20, 4, 8, 32);
      const thumb = canvas.toDataURL('image/png');
      const withPicture = (node: any): any => ({
        ...node,
        image: node.image ? { ...node.image, thumb: node.image.thumb === marker ? thumb : node.image.thumb } : undefined,
        children: node.children.map(withPicture),
      });
      const harness = (window as any).formatsHarness;
      return harness.comparePictures(withPicture(tree), theme, {
        ...scene,
        searchHits: new Set(scene.searchHits as string[]),
        focusSet: scene.focusSet ? new Set(scene.focusSet as string[]) : null,
      });
    },
    { tree, theme, scene, marker: PICTURE },
  );
}

test('the painted picture matches the SVG rendering in both themes, with a scene and with marks outside the boxes', async ({ page }, testInfo) => {
  await harness.open(page);
  const cases = [
    { name: 'dark', tree: sampleMap(), theme: 'dark' as const, scene: { selectedId: 'n5' } },
    { name: 'light, search hits', tree: sampleMap(), theme: 'light' as const, scene: { selectedId: 'root', searchHits: ['n12', 'n40'] } },
    { name: 'focus mode', tree: sampleMap(), theme: 'dark' as const, scene: { selectedId: 'n2', focusSet: ['root', 'n2', 'n8', 'n9'] } },
    { name: 'marks outside boxes', tree: marksOutsideBoxes(), theme: 'light' as const, scene: { selectedId: 'l' } },
  ];
  for (const { name, tree, theme, scene } of cases) {
    const result = await compare(page, tree, theme, { searchHits: [], ...scene });
    if (result.worstArea) {
      await testInfo.attach(`${name}: reference above, painted below`, { body: Buffer.from(result.worstArea.split(',')[1], 'base64'), contentType: 'image/png' });
    }
    expect(result.paintedSize, name).toEqual(result.referenceSize);
    expect(result.meanDifference, name).toBeLessThan(1);
    expect(result.worstCell.difference, `${name} at ${result.worstCell.x}, ${result.worstCell.y}`).toBeLessThan(24);
  }
});
