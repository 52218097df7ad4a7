import { describe, expect, it } from 'vitest';
import type { MapNode } from '../../workspace/document';
import { layoutTree, type LayoutBox } from '../../workspace/editor/core/layout';
import { boxesIn, nextDrawnRegion, screenRegion } from './drawnRegion';
import { viewerEdges, type Bounds } from './viewerGeometry';

const screen = (minX: number, minY: number, maxX: number, maxY: number): Bounds => ({ minX, minY, maxX, maxY });

describe('the drawn region', () => {
  it('is the screen in map units', () => {
    expect(screenRegion({ x: 100, y: -50, scale: 2 }, 800, 600)).toEqual(screen(-50, 25, 350, 325));
  });

  const drawn = nextDrawnRegion(null, screen(0, 0, 400, 300));

  it.each([
    ['a pan that stays inside keeps it', screen(150, 100, 550, 400), true],
    ['zooming in a little keeps it', screen(100, 100, 300, 250), true],
    ['a pan past its edge draws afresh', screen(250, 0, 650, 300), false],
    ['zooming out past it draws afresh', screen(-300, -200, 700, 500), false],
    ['zooming in far draws afresh, smaller', screen(190, 140, 210, 155), false],
  ])('%s', (_case, next, kept) => {
    const region = nextDrawnRegion(drawn, next);
    expect(region === drawn).toBe(kept);
    expect(region.minX <= next.minX && region.maxX >= next.maxX && region.minY <= next.minY && region.maxY >= next.maxY).toBe(true);
  });

  it('reaches half a screen past every edge', () => {
    expect(drawn).toEqual(screen(-200, -150, 600, 450));
  });
});

describe('what is drawn of a region', () => {
  const box = (id: string, x: number, y: number, extra: Partial<LayoutBox> = {}) =>
    ({ x, y, w: 100, h: 40, visualTopExtra: 0, node: { id } as MapNode, ...extra }) as LayoutBox;

  it('keeps boxes whose drawing, toggle or date badge reaches into the region', () => {
    const boxes = [
      box('inside', 10, 10),
      box('toggle-left', -115, 10),
      box('far-left', -200, 10),
      box('badge-above', 10, 430, { visualTopExtra: 34 }),
      box('far-below', 10, 470),
    ];
    expect(boxesIn(boxes, screen(0, 0, 400, 400)).map((b) => b.node.id)).toEqual(['inside', 'toggle-left', 'badge-above']);
  });

  it('keeps a connector that crosses the region with both ends outside it', () => {
    const tall: MapNode = {
      id: 'root',
      text: 'Root',
      children: Array.from({ length: 40 }, (_, i) => ({ id: `c${i}`, text: `Child ${i}`, children: [] })),
    } as MapNode;
    const layout = layoutTree(tall);
    const root = layout.get('root')!;
    const first = layout.get('c0')!;
    // A small square between the root and its children, halfway up to the first child.
    const halfway = (root.y + root.h / 2 + first.y + first.h / 2) / 2;
    const band = screen(root.x + root.w + 5, halfway, root.x + root.w + 10, halfway + 5);
    const keys = viewerEdges(layout, band).map((edge) => edge.key);
    expect(keys).toContain('root>c0');
    expect(keys).not.toContain('root>c39');
    expect(viewerEdges(layout, screen(-5000, -5000, -4000, -4000))).toEqual([]);
  });
});
