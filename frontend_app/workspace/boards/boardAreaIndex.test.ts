import { describe, expect, it } from 'vitest';
import { AreaIndex } from './boardAreaIndex';
import { rectsOverlap, type Rect } from './boardGeometry';
import { seededRandom } from './boardTextures';

const rect = (left: number, top: number, right: number, bottom: number): Rect => ({ left, top, right, bottom });

describe('finding what lies near a part of an area', () => {
  const area = rect(-1000, -500, 3000, 1500);

  it('answers exactly the rectangles a brute-force pass finds, in the order they were added', () => {
    const random = seededRandom(11);
    const index = new AreaIndex(area);
    const rects: Rect[] = [];
    for (let i = 0; i < 400; i += 1) {
      // Mostly small, some spanning much of the area (kept apart), some reaching beyond it.
      const size = random() < 0.1 ? 1500 + random() * 3000 : 5 + random() * 200;
      const left = -1500 + random() * 5000;
      const top = -900 + random() * 2800;
      const added = rect(left, top, left + size * random(), top + size * random());
      rects.push(added);
      expect(index.add(added)).toBe(i);
    }
    for (let q = 0; q < 200; q += 1) {
      const left = area.left + random() * 4000;
      const top = area.top + random() * 2000;
      const part = rect(left, top, left + random() * 300, top + random() * 300);
      const expected = rects.flatMap((candidate, i) => (rectsOverlap(candidate, part) ? [i] : []));
      expect(index.overlapping(part)).toEqual(expected);
    }
  });

  it.each([
    ['touching edges count as overlapping', rect(0, 0, 10, 10), rect(10, 10, 20, 20), [0]],
    ['a part at the far corner of the area', rect(2990, 1490, 3000, 1500), rect(2999, 1499, 3000, 1500), [0]],
    ['a rectangle wholly outside the area, asked about outside too', rect(5000, 5000, 5010, 5010), rect(5005, 5005, 5006, 5006), [0]],
    ['a point rectangle', rect(100, 100, 100, 100), rect(90, 90, 110, 110), [0]],
    ['nothing near', rect(0, 0, 10, 10), rect(500, 500, 600, 600), []],
  ] as const)('%s', (_, added, part, expected) => {
    const index = new AreaIndex(area);
    index.add(added);
    expect(index.overlapping(part)).toEqual(expected);
  });

  it('works over an area of no size', () => {
    const index = new AreaIndex(rect(5, 5, 5, 5));
    index.add(rect(5, 5, 5, 5));
    expect(index.overlapping(rect(0, 0, 10, 10))).toEqual([0]);
  });
});
