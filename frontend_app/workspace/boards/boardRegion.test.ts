import { describe, expect, it } from 'vitest';
import type { Rect } from './boardGeometry';
import { BoardScene } from './BoardScene';

// Cards are 240 × 160 with their pins at the middle of the top edge, 5 down. Card a at the origin
// has a long string to b far right and a labelled one to c far down; d has a string to a missing
// item and one to b.
function board() {
  const scene = new BoardScene();
  scene.loadData({
    cards: [
      { id: 'a', type: 'card', x: 0, y: 0 },
      { id: 'b', type: 'card', x: 4000, y: 0 },
      { id: 'c', type: 'card', x: 0, y: 3000 },
      { id: 'd', type: 'card', x: 2000, y: 1500 },
    ],
    connections: [
      { id: 'a-b', sourceId: 'a', targetId: 'b' },
      { id: 'a-c', sourceId: 'a', targetId: 'c', label: 'the long way round by the harbour wall' },
      { id: 'd-gone', sourceId: 'd', targetId: 'gone' },
      { id: 'd-b', sourceId: 'd', targetId: 'b' },
    ],
  });
  return scene;
}
const node = (scene: BoardScene, id: string) => {
  const item = scene.getNode(id);
  if (!item) throw new Error(id);
  return item;
};
const square = (x: number, y: number, size = 10): Rect => ({ left: x, top: y, right: x + size, bottom: y + size });

describe('the region an edit of items draws again', () => {
  // The string a-b sags 55 below the straight line between the pins (120, 5) and (4120, 5): its
  // middle hangs at (2120, 46).
  it.each([
    ['inside the frame', 1, square(100, 100), true],
    ['beside the frame, where shadows and the selection glow reach (64 screen pixels)', 1, square(290, 100), true],
    ['beyond that reach', 1, square(320, 100), false],
    ['from far away, beside the frame within its outline (6 screen pixels, 60 units at 0.1)', 0.1, square(290, 100), true],
    ['from far away, where only a shadow would have reached', 0.1, square(320, 140), false],
    ['on its string, midway to the far card', 1, square(2115, 42), true],
    ['well below that string', 1, square(2115, 400), false],
    ['beside the other string, where only its wide label reaches', 1, square(250, 1530), true],
    ['beside the other string, beyond its label', 1, square(250, 1600), false],
    ['on the far card itself, which the edit did not touch', 1, square(4150, 80), false],
    ['on a string between two other cards', 1, square(3000, 60), false],
  ] as const)('card a and its strings: %s', (_, zoom, area, expected) => {
    const scene = board();
    expect(scene.itemsRegion([node(scene, 'a')]).touches(area, zoom)).toBe(expected);
  });

  it('keeps the items and strings where they stood when added, so a card may move on before it is drawn', () => {
    const scene = board();
    const a = node(scene, 'a');
    const region = scene.itemsRegion([a]);
    a.x = 1000;
    a.y = 1000;
    expect(region.touches(square(100, 100), 1)).toBe(true);
    expect(region.touches(square(2115, 42), 1)).toBe(true);
    expect(region.touches(square(1100, 1100), 1)).toBe(false);
  });

  it('leaves out a string whose other item is missing, and takes in a selected string’s halo from far around', () => {
    const scene = board();
    const d = node(scene, 'd');
    const region = scene.itemsRegion([d]);
    // d-gone draws nothing; d-b runs up and right from d's pin (2120, 1505) to b's (4120, 5).
    expect(region.bounds(1)?.left).toBeGreaterThan(1900);
    const toB = scene.connections.find((c) => c.id === 'd-b');
    if (!toB) throw new Error('d-b');
    const beside = square(3500, 1200);
    expect(region.touches(beside, 1)).toBe(false);
    toB.selected = true;
    expect(scene.stringsRegion([toB]).touches(beside, 1)).toBe(true);
  });

  it('frames alone leave the strings to the cells they cross, and an empty region draws nothing', () => {
    const scene = board();
    expect(scene.framesRegion([node(scene, 'a')]).touches(square(2115, 42), 1)).toBe(false);
    expect(scene.framesRegion([]).bounds(1)).toBeNull();
  });

  it('holds everything it touches within its bounds, at every zoom', () => {
    const scene = board();
    const region = scene.itemsRegion([node(scene, 'a'), node(scene, 'd')]);
    for (const zoom of [0.05, 0.3, 1, 4]) {
      const bounds = region.bounds(zoom);
      if (!bounds) throw new Error('no bounds');
      for (let x = -2000; x <= 6000; x += 250) {
        for (let y = -2000; y <= 5000; y += 250) {
          const area = square(x, y, 250);
          const inside = area.left <= bounds.right && area.right >= bounds.left && area.top <= bounds.bottom && area.bottom >= bounds.top;
          if (!inside) expect(region.touches(area, zoom)).toBe(false);
        }
      }
    }
  });
});
