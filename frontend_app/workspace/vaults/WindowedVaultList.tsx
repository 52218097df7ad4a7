import { useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode, type RefObject } from 'react';
import { CardLine } from './CardLine';
import { GRID_GAP, gridColumns, groupLines } from './listWindow';
import { TableRowLine } from './TableRowLine';
import { useListWindow } from './useListWindow';
import { TABLE_CELLS, TABLE_ROW } from './vaultTableColumns';
import type { VaultListItem } from './vaultDrafts';

// What a line takes before any was measured; measured lines replace it at once.
const CARD_LINE_GUESS = 640;
const TABLE_ROW_GUESS = 58;
// How far away drawn lines stay drawn, in screens. Each drawn table row still costs every frame
// that lays the page out into layers, and rows are cheap to draw anew: the table draws only a
// quarter screen ahead and keeps little more, fewer than the grid, whose cards cost more to draw
// than to keep. Kept cards are walked again whenever the page repaints, so the
// grid keeps only a little over a screen.
const CARD_KEEP_SCREENS = 1.25;
const TABLE_KEEP_SCREENS = 0.4;
const CARD_AHEAD_SCREENS = 0.5;
const TABLE_AHEAD_SCREENS = 0.25;

export interface WindowedVaultListProps {
  view: 'grid' | 'table';
  rows: readonly VaultListItem[];
  renderCard: (row: VaultListItem) => ReactNode;
  renderRow: (row: VaultListItem) => ReactNode;
  /** Called with the ids drawn, in order, whenever they change. */
  onDrawn: (ids: readonly string[]) => void;
}

function useWidth(ref: RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    setWidth(element.clientWidth);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setWidth(element.clientWidth));
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return width;
}

// The browser's own scroll anchoring mistakes the spacers' changes for moved content and jumps;
// the list keeps the view in place itself.
const LIST_STYLE = { overflowAnchor: 'none' } as const;

const keyOf = (line: readonly VaultListItem[]) => line.map((row) => row.id).join('\u0001');

/**
 * The vault list as cards or table rows, drawing only the lines within about a screen of the
 * viewport; spacers above and below stand for the rest, so the page scrolls as if all were there.
 */
export function WindowedVaultList({ view, rows, renderCard, renderRow, onDrawn }: WindowedVaultListProps) {
  const listRef = useRef<HTMLDivElement>(null);
  const width = useWidth(listRef);
  const columns = view === 'grid' ? gridColumns(width) : 1;
  const lines = useMemo(() => groupLines(rows, columns), [rows, columns]);
  const lineKeys = useMemo(() => lines.map(keyOf), [lines]);
  const gap = view === 'grid' ? GRID_GAP : 0;
  const drawn = useListWindow(
    listRef,
    lineKeys,
    view === 'grid' ? CARD_LINE_GUESS : TABLE_ROW_GUESS,
    `${view}:${columns}:${Math.round(width)}`,
    gap,
    view === 'grid' ? CARD_KEEP_SCREENS : TABLE_KEEP_SCREENS,
    view === 'grid' ? CARD_AHEAD_SCREENS : TABLE_AHEAD_SCREENS,
  );
  const drawnLines = lines.slice(drawn.range.start, drawn.range.end);
  const drawnKeys = lineKeys.slice(drawn.range.start, drawn.range.end);
  const drawnIds = drawnLines.flat().map((row) => row.id).join('\u0001');

  useEffect(() => {
    onDrawn(drawnIds === '' ? [] : drawnIds.split('\u0001'));
  }, [drawnIds, onDrawn]);

  if (view === 'grid') {
    return (
      <div ref={listRef} data-view="grid" style={LIST_STYLE}>
        {drawn.before > 0 && <div aria-hidden style={{ height: drawn.before }} />}
        {drawnLines.map((line, index) => (
          <CardLine
            key={line[0].id}
            line={line}
            columns={columns}
            lineKey={drawnKeys[index]}
            lineRef={drawn.lineRef(drawnKeys[index])}
            height={drawn.heightOf(drawn.range.start + index) - gap}
            renderCard={renderCard}
          />
        ))}
        {drawn.after > 0 && <div aria-hidden style={{ height: drawn.after }} />}
      </div>
    );
  }
  return (
    <div ref={listRef} style={LIST_STYLE}>
      <div role="table" className="w-full text-left text-sm" data-view="table">
        <div role="rowgroup">
          <div role="row" className={`${TABLE_ROW} border-b border-slate-800 text-xs text-muted`}>
            <div role="columnheader" className={TABLE_CELLS.strip} aria-label="Colour" />
            <div role="columnheader" className={`${TABLE_CELLS.preview} px-2 py-1 font-medium`}>Preview</div>
            <div role="columnheader" className={`${TABLE_CELLS.name} px-2 py-1 font-medium`}>Name</div>
            <div role="columnheader" className={`${TABLE_CELLS.updated} px-2 py-1 font-medium`}>Updated</div>
            <div role="columnheader" className={`${TABLE_CELLS.stats} px-2 py-1 font-medium`}>Stats</div>
            <div role="columnheader" className={`${TABLE_CELLS.actions} hidden px-2 py-1 text-right font-medium sm:block`}>Actions</div>
          </div>
        </div>
        {drawn.before > 0 && <div aria-hidden style={{ height: drawn.before }} />}
        {drawnLines.map(([row], index) => (
          <TableRowLine key={row.id} row={row} lineKey={drawnKeys[index]} lineRef={drawn.lineRef(drawnKeys[index])} renderRow={renderRow} />
        ))}
        {drawn.after > 0 && <div aria-hidden style={{ height: drawn.after }} />}
      </div>
    </div>
  );
}
