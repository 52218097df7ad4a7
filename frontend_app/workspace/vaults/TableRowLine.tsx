import { memo, useCallback, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { onScreen, stepInFreeFrame } from './frameTurns';
import type { VaultListItem } from './vaultDrafts';

export interface TableRowLineProps {
  row: VaultListItem;
  lineKey: string;
  lineRef: (element: HTMLElement | null) => void;
  renderRow: (row: VaultListItem) => ReactNode;
}

/**
 * One table row in its row group. A row drawn ahead of the view, off screen, is put in hidden,
 * which styles and lays it out, and is shown in a later frame, which paints it: no frame of a
 * scroll both builds and paints a row, and rows coming in together are shown one per frame.
 * Hiding keeps the row's size, so it measures the same. A row on screen, or one that scrolls on
 * screen while it waits its turn, shows at once.
 * Memoised: the table redraws as rows come and go, and a row whose inputs held stays as it was.
 */
export const TableRowLine = memo(function TableRowLine({ row, lineKey, lineRef, renderRow }: TableRowLineProps) {
  const element = useRef<HTMLDivElement | null>(null);
  const measuredRef = useCallback(
    (node: HTMLDivElement | null) => {
      element.current = node;
      lineRef(node);
    },
    [lineRef],
  );
  const [shown, setShown] = useState(false);
  useLayoutEffect(() => {
    if (shown) return;
    const isOnScreen = () => element.current !== null && onScreen(element.current);
    if (isOnScreen()) {
      setShown(true);
      return;
    }
    // Its turn is a frame after the one that laid it out; one on screen must not wait for React's
    // next pass, or it would be blank for a frame.
    return stepInFreeFrame(
      () => (isOnScreen() ? flushSync(() => setShown(true)) : setShown(true)),
      isOnScreen,
    );
  }, [shown]);

  return (
    <div ref={measuredRef} role="rowgroup" data-line-key={lineKey} className={shown ? undefined : 'invisible'}>
      {renderRow(row)}
    </div>
  );
});
