import type { ShareRecord, VaultRecord } from '../../storage/records';

export const BOARD_LABEL = '__board__';
export const IMPORTED_LABEL = '__imported__';

export type SharingFilter = 'none' | 'outgoing' | 'imported';

/** One listed vault with what the page opened of it. */
export interface VaultRow {
  record: VaultRecord;
  /** Null until opened (no session keys); "(decryption error)" when it cannot be opened. */
  title: string | null;
  note: string;
  labels: string[];
}

export const isBoardRow = (row: VaultRow) => row.labels.includes(BOARD_LABEL);

/** Where a row opens: its board page or the map editor. */
export function rowPath(row: VaultRow): string {
  const id = encodeURIComponent(row.record.id);
  return isBoardRow(row) ? `/boards/${id}` : `/vaults/${id}`;
}

/**
 * Rows matching the search (title, note or any label, reserved ones included) and the sharing
 * filter, in the back end's order.
 */
export function filterRows(
  rows: readonly VaultRow[],
  search: string,
  filter: SharingFilter,
  activeShares: ReadonlyMap<string, readonly ShareRecord[]>,
): VaultRow[] {
  const query = search.trim().toLowerCase();
  return rows.filter((row) => {
    const matches =
      query === '' ||
      (row.title ?? '').toLowerCase().includes(query) ||
      row.note.toLowerCase().includes(query) ||
      row.labels.some((label) => label.toLowerCase().includes(query));
    if (!matches) return false;
    if (filter === 'outgoing') return (activeShares.get(row.record.id)?.length ?? 0) > 0;
    if (filter === 'imported') return row.labels.includes(IMPORTED_LABEL);
    return true;
  });
}

/** The line under the search field, or null when there is no search. */
export function searchResultLine(search: string, shown: number, total: number): string | null {
  if (search.trim() === '') return null;
  if (shown === 0) return `No vaults match "${search}"`;
  return `${shown} of ${total} vault${total === 1 ? '' : 's'}`;
}

/** Sizes as the storage box shows them. */
export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  if (bytes < 1024 * 1024 * 1024) return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
  return `${(bytes / (1024 * 1024 * 1024)).toFixed(2)} GB`;
}

/** The larger of 1 and the integer part; anything that is not a finite number counts as 1. */
export function maxVersionsOf(value: unknown): number {
  const number = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(number) ? Math.max(1, Math.trunc(number)) : 1;
}
