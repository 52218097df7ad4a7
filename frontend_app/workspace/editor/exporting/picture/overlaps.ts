import type { Box } from '../../../../formats/picture/rasterSize';

const CELL = 256;

const intersect = (a: Box, b: Box) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

/** For each box, whether it overlaps any other; boxes are sorted into a grid, so each meets only its neighbours. */
export function overlappingBoxes(boxes: readonly Box[]): boolean[] {
  const overlapping = boxes.map(() => false);
  const grid = new Map<string, number[]>();
  boxes.forEach((box, index) => {
    const seen = new Set<number>();
    for (let cx = Math.floor(box.x / CELL); cx <= Math.floor((box.x + box.width) / CELL); cx++) {
      for (let cy = Math.floor(box.y / CELL); cy <= Math.floor((box.y + box.height) / CELL); cy++) {
        const key = `${cx},${cy}`;
        const cell = grid.get(key);
        if (!cell) {
          grid.set(key, [index]);
          continue;
        }
        for (const other of cell) {
          if (seen.has(other)) continue;
          seen.add(other);
          if (intersect(box, boxes[other])) overlapping[index] = overlapping[other] = true;
        }
        cell.push(index);
      }
    }
  });
  return overlapping;
}
