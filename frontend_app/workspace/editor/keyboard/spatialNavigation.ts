import type { LayoutBox } from '../core/layout';

export type ArrowDirection = 'up' | 'down' | 'left' | 'right';

const MIN_OFFSET = 5;
const CROSS_WEIGHT = 0.35;

const centreOf = (box: LayoutBox) => ({ x: box.x + box.w / 2, y: box.y + box.h / 2 });

/**
 * The node an arrow key moves to: among the candidates lying more than 5 units that way from
 * the selected box's centre, the one with the lowest |primary| + 0.35 × |cross| offset; on equal
 * scores the first in layout order. Null when the selected node is not laid out or none lies that way.
 */
export function spatialNeighbour(
  selectedId: string,
  direction: ArrowDirection,
  boxes: readonly LayoutBox[],
  within: ReadonlySet<string> | null = null,
): string | null {
  const selected = boxes.find((box) => box.node.id === selectedId);
  if (!selected) return null;
  const origin = centreOf(selected);
  let best: string | null = null;
  let bestScore = Infinity;
  for (const box of boxes) {
    const id = box.node.id;
    if (id === selectedId || (within && !within.has(id))) continue;
    const centre = centreOf(box);
    const dx = centre.x - origin.x;
    const dy = centre.y - origin.y;
    const vertical = direction === 'up' || direction === 'down';
    const primary = vertical ? dy : dx;
    const cross = vertical ? dx : dy;
    const qualifies = direction === 'up' || direction === 'left' ? primary < -MIN_OFFSET : primary > MIN_OFFSET;
    if (!qualifies) continue;
    const score = Math.abs(primary) + CROSS_WEIGHT * Math.abs(cross);
    if (score < bestScore) {
      bestScore = score;
      best = id;
    }
  }
  return best;
}
