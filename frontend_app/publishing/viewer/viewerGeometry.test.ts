import { describe, expect, it } from 'vitest';
import type { MapNode } from '../../workspace/document';
import { layoutTree } from '../../workspace/editor/core/layout';
import { boxBounds, displayedTree, fitView, focusLabel, offsetBoxes, viewerEdges, zoomAbout } from './viewerGeometry';

const node = (id: string, children: MapNode[] = [], extra: Partial<MapNode> = {}): MapNode =>
  ({ id, text: id, children, ...extra }) as MapNode;

const root = node('root', [node('a', [node('a1'), node('a2')], { collapsed: true }), node('b')]);

describe('displayed tree', () => {
  it('ignores the document folds and applies the reader’s', () => {
    const shown = displayedTree(root, new Set(), null);
    expect(shown.children![0].collapsed).toBe(false);
    expect(displayedTree(root, new Set(['a']), null).children![0].collapsed).toBe(true);
  });

  it('shows only a focused branch, and the whole map when the branch is gone', () => {
    expect(displayedTree(root, new Set(), 'a').id).toBe('a');
    expect(displayedTree(root, new Set(), 'missing').id).toBe('root');
  });

  it('never changes the document', () => {
    displayedTree(root, new Set(['b']), null);
    expect(root.children![0].collapsed).toBe(true);
    expect(root.children![1].collapsed).toBeUndefined();
  });
});

describe('fit and zoom', () => {
  it('never enlarges a single small node beyond 1.5 and centres it', () => {
    const view = fitView({ minX: 0, minY: 0, maxX: 100, maxY: 40 }, 1000, 800)!;
    expect(view.scale).toBe(1.5);
    expect(view.x + 50 * view.scale).toBeCloseTo(500);
    expect(view.y + 20 * view.scale).toBeCloseTo(400);
  });

  it.each([
    [null],
    [{ minX: 0, minY: 0, maxX: 0, maxY: 40 }],
    [{ minX: 0, minY: 5, maxX: 10, maxY: 5 }],
  ])('does nothing without a usable bound (%j)', (bounds) => {
    expect(fitView(bounds, 800, 600)).toBeNull();
  });

  it('keeps the scale within its limits when a huge map is fitted', () => {
    expect(fitView({ minX: 0, minY: 0, maxX: 1e6, maxY: 10 }, 800, 600)!.scale).toBe(0.15);
  });

  it('keeps the map point under the pointer fixed, and does nothing at the limit', () => {
    const view = { x: 30, y: -20, scale: 1 };
    const zoomed = zoomAbout(view, 1.12, 200, 150);
    expect((200 - zoomed.x) / zoomed.scale).toBeCloseTo((200 - view.x) / view.scale);
    expect((150 - zoomed.y) / zoomed.scale).toBeCloseTo((150 - view.y) / view.scale);
    const atMax = { x: 0, y: 0, scale: 4 };
    expect(zoomAbout(atMax, 5, 10, 10)).toBe(atMax);
  });
});

describe('offsets and edges', () => {
  const layout = layoutTree(displayedTree(root, new Set(), null));

  it('moves a parent without its children and stretches the connectors', () => {
    const moved = offsetBoxes(layout, new Map([['a', { dx: 0, dy: 200 }]]));
    expect(moved.get('a')!.y).toBe(layout.get('a')!.y + 200);
    expect(moved.get('a1')!.y).toBe(layout.get('a1')!.y);
    const before = viewerEdges(layout).find((edge) => edge.key === 'a>a1')!.d;
    const after = viewerEdges(moved).find((edge) => edge.key === 'a>a1')!.d;
    expect(after).not.toBe(before);
  });

  it('draws no connectors into a folded branch', () => {
    const folded = layoutTree(displayedTree(root, new Set(['a']), null));
    expect(viewerEdges(folded).map((edge) => edge.key).sort()).toEqual(['root>a', 'root>b']);
    expect(boxBounds(folded.values())).not.toBeNull();
  });

  it('labels a focus by its first visible line', () => {
    expect(focusLabel(node('x', [], { text: '\nSecond' }))).toBe('Second');
    expect(focusLabel(node('x', [], { text: '' }))).toBe('branch');
  });
});
