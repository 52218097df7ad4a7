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

const HEX_COLOUR = /^#[0-9a-f]{6}$/i;

/** A "#" and six hex digits, lower-cased; anything else is no colour. */
export function normaliseColour(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return HEX_COLOUR.test(trimmed) ? trimmed.toLowerCase() : null;
}

/** Trimmed, non-empty labels, each once, in the order given. */
export function normaliseLabels(labels: readonly unknown[]): string[] {
  const seen = new Set<string>();
  for (const label of labels) {
    if (typeof label !== 'string') continue;
    const trimmed = label.trim();
    if (trimmed) seen.add(trimmed);
  }
  return [...seen];
}

/** Reserved labels mark boards and imports; the user never sees or edits them. */
export const isReservedLabel = (label: string) => label.startsWith('__') && label.endsWith('__');

// A local profile keeps a vault's colour and labels in this browser's storage.
export const localColourKey = (id: string) => `vault-color-${id}`;
export const localLabelsKey = (id: string) => `vault-labels-${id}`;

/** The labels a local profile stored for a vault; unreadable text counts as none. */
export function readLocalLabels(storage: Pick<Storage, 'getItem'>, id: string): string[] {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(localLabelsKey(id)) ?? '[]');
    return Array.isArray(parsed) ? normaliseLabels(parsed) : [];
  } catch {
    return [];
  }
}
