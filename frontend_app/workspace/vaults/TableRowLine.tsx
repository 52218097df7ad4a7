import { memo, type ReactNode } from 'react';
import type { VaultListItem } from './vaultDrafts';

export interface TableRowLineProps {
  row: VaultListItem;
  lineKey: string;
  lineRef: (element: HTMLElement | null) => void;
  renderRow: (row: VaultListItem) => ReactNode;
}

/**
 * One table row in its row group, measured by the list. Memoised: the table redraws whenever rows
 * come and go, and a row whose inputs held is not built again.
 * Rows drawn ahead are shown at once rather than put in hidden and shown a frame later: each frame
 * that paints a new row lays every drawn row out into layers again, and splitting a row's coming
 * in over two frames doubled that work while a scroll brings a row or two in every frame.
 */
export const TableRowLine = memo(function TableRowLine({ row, lineKey, lineRef, renderRow }: TableRowLineProps) {
  return (
    <div ref={lineRef} role="rowgroup" data-line-key={lineKey}>
      {renderRow(row)}
    </div>
  );
});
