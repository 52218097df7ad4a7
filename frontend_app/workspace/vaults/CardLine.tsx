import { memo, useCallback, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { GRID_GAP } from './listWindow';
import type { VaultListItem } from './vaultDrafts';

export interface CardLineProps {
  line: readonly VaultListItem[];
  columns: number;
  lineKey: string;
  lineRef: (element: HTMLElement | null) => void;
  renderCard: (row: VaultListItem) => ReactNode;
}

const onScreen = (element: HTMLElement) => {
  const box = element.getBoundingClientRect();
  return box.bottom > 0 && box.top < window.innerHeight;
};

/**
 * One line of the card grid, a grid of its own: a line drawn or dropped leaves the other lines'
 * layout and painting as they were, where one grid for all would lay out and paint every card again.
 * A line drawn ahead of the view, off screen, puts in one card per frame, so the frames of a
 * scroll each mount one card rather than a line of them; a line on screen shows whole at once.
 * Memoised: the list redraws as lines come and go, and a line whose inputs held stays as it was.
 */
export const CardLine = memo(function CardLine({ line, columns, lineKey, lineRef, renderCard }: CardLineProps) {
  const element = useRef<HTMLDivElement | null>(null);
  const measuredRef = useCallback(
    (node: HTMLDivElement | null) => {
      element.current = node;
      lineRef(node);
    },
    [lineRef],
  );
  const [shown, setShown] = useState(1);
  useLayoutEffect(() => {
    if (shown >= line.length) return;
    if (element.current && onScreen(element.current)) {
      setShown(line.length);
      return;
    }
    const frame = requestAnimationFrame(() => setShown((count) => count + 1));
    return () => cancelAnimationFrame(frame);
  }, [shown, line.length]);

  return (
    <div
      ref={measuredRef}
      data-line-key={lineKey}
      className="grid"
      style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`, gap: GRID_GAP, marginBottom: GRID_GAP }}
    >
      {line.slice(0, shown).map((row) => (
        <div key={row.id} className="flex min-w-0 flex-col [&>*]:flex-1">
          {renderCard(row)}
        </div>
      ))}
    </div>
  );
});
