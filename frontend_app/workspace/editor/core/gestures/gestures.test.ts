import { describe, expect, it } from 'vitest';
import { ROOT_ID } from '../../../document';
import { layoutTree } from '../layout';
import { n } from '../operations/testTrees';
import { applyView, nudgePan, pinchZoom, toCanvas, zoomBy } from '../view/mapView';
import { dropTargetNear, exceedsDragThreshold, marqueeSelection, reachableBoxes } from './index';

const tree = () => n(ROOT_ID, [n('r1', [n('r1a')]), n('l1', { side: 'left' }, [n('l1a')]), n('l2', { side: 'left', collapsed: true }, [n('l2a')])]);

describe('nodes hidden under a closed root side', () => {
  it.each<[string, { left: boolean; right: boolean }, string[]]>([
    ['both sides open', { left: false, right: false }, ['r1a', 'r1', 'l1a', 'l1', 'l2', ROOT_ID]],
    ['left side closed', { left: true, right: false }, ['r1a', 'r1', ROOT_ID]],
    ['right side closed', { left: false, right: true }, ['l1a', 'l1', 'l2', ROOT_ID]],
  ])('with %s, only reachable boxes take part', (_label, folds, ids) => {
    const root = tree();
    const layout = layoutTree(root);
    const reachable = reachableBoxes(layout, root, folds);
    expect(reachable.map((box) => box.node.id)).toEqual(ids);
    // A marquee around everything selects only what can be reached.
    expect(marqueeSelection(reachable, { x: -1e6, y: -1e6 }, { x: 1e6, y: 1e6 })).toEqual(ids);
  });

  it('finds no drop target in a closed side', () => {
    const root = tree();
    const layout = layoutTree(root);
    const hiddenBox = layout.get('l1')!;
    const centre = { x: hiddenBox.x + hiddenBox.w / 2, y: hiddenBox.y + hiddenBox.h / 2 };
    expect(dropTargetNear(layout.values(), 'r1', centre)).toBe('l1');
    expect(dropTargetNear(reachableBoxes(layout, root, { left: true, right: false }), 'r1', centre)).toBeNull();
  });
});

describe('pointer geometry', () => {
  const layout = layoutTree(n(ROOT_ID, [n('a'), n('b')]));
  const a = layout.get('a')!;
  const centreA = { x: a.x + a.w / 2, y: a.y + a.h / 2 };

  it.each([
    ['the centre itself', centreA, 'a'],
    ['39.9 units away', { x: centreA.x + 39.9, y: centreA.y }, 'a'],
    ['exactly 40 units away', { x: centreA.x + 40, y: centreA.y }, null],
  ])('finds a drop target at %s', (_label, point, id) => {
    expect(dropTargetNear(layout.values(), 'b', point)).toBe(id);
  });

  it('never offers the dragged node as its own target and prefers descendants', () => {
    expect(dropTargetNear(layout.values(), 'a', centreA)).not.toBe('a');
    const nested = layoutTree(n(ROOT_ID, [n('p', { customX: 0, customY: 0 }, [n('c', { customX: 0, customY: 0 })])]));
    expect(dropTargetNear(nested.values(), 'x', { x: 40, y: 18 })).toBe('c');
  });

  it('includes centres on the marquee edge whichever corner comes first', () => {
    expect(marqueeSelection(layout.values(), centreA, { x: centreA.x - 5, y: centreA.y - 5 })).toEqual(['a']);
  });

  it.each([
    [4, 0, 1, false],
    [4.1, 0, 1, true],
    [0, -9, 2, true],
    [0, 8, 2, false],
  ])('moves a node after %s, %s screen pixels at zoom %s: %s', (dx, dy, zoom, moves) => {
    expect(exceedsDragThreshold(dx, dy, zoom)).toBe(moves);
  });
});

describe('canvas view', () => {
  const view = { pan: { x: 160, y: 300 }, zoom: 1 };

  it('clamps zoom to 0.3..3, and pinches to 0.2..4', () => {
    expect(applyView({ pan: { x: 1, y: 2 }, zoom: 9 }).zoom).toBe(3);
    expect(zoomBy(view, -0.9).zoom).toBe(0.3);
    expect(zoomBy(view, 0.15).zoom).toBeCloseTo(1.15);
    expect(pinchZoom(1, 100, 500)).toBe(4);
    expect(pinchZoom(1, 100, 10)).toBe(0.2);
    expect(pinchZoom(2, 100, 150)).toBe(3);
  });

  it('nudges the pan and converts screen points to canvas units', () => {
    expect(nudgePan(view, 0, 0)).toBe(view);
    expect(nudgePan(view, 5, -5).pan).toEqual({ x: 165, y: 295 });
    expect(toCanvas({ pan: { x: 160, y: 300 }, zoom: 2 }, 380, 420, { left: 20, top: 20 })).toEqual({ x: 100, y: 50 });
  });
});
