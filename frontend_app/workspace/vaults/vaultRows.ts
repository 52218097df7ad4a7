import type { ShareRecord } from '../../storage/records';
import { IMPORTED_LABEL, normalizeVaultLabels, type VaultListItem } from './vaultDrafts';

export type SharingFilter = 'none' | 'outgoing' | 'imported';

export const isImportedVault = (item: Pick<VaultListItem, 'vault_labels'>) => (item.vault_labels ?? []).includes(IMPORTED_LABEL);

/**
 * Rows matching the search (title, draft note or any draft label, reserved ones included, so
 * "board" finds every evidence board) and the sharing filter, in the back end's order.
 */
export function filterRows(
  rows: readonly VaultListItem[],
  search: string,
  filter: SharingFilter,
  activeShares: ReadonlyMap<string, readonly ShareRecord[]>,
): VaultListItem[] {
  const query = search.trim().toLowerCase();
  return rows.filter((row) => {
    const matches =
      query === '' ||
      (row.title ?? '').toLowerCase().includes(query) ||
      row.draftNote.toLowerCase().includes(query) ||
      row.draftLabels.some((label) => label.includes(query));
    if (!matches) return false;
    if (filter === 'outgoing') return (activeShares.get(row.id)?.length ?? 0) > 0;
    if (filter === 'imported') return isImportedVault(row);
    return true;
  });
}

/** The line under the search field, or null when there is no search. */
export function searchResultLine(search: string, shown: number, total: number): string | null {
  if (search.trim() === '') return null;
  if (shown === 0) return `No vaults match "${search}"`;
  return `${shown} of ${total} vault${total === 1 ? '' : 's'}`;
}

const KIB = 1024;
const MIB = 1024 * 1024;

/** Sizes as the storage box and the cards show them. */
export function formatBytes(bytes: number): string {
  if (bytes < KIB) return `${bytes} B`;
  if (bytes < MIB) return `${(bytes / KIB).toFixed(1)} KB`;
  return `${(bytes / MIB).toFixed(2)} MB`;
}

// One formatter for every card: a new one per call costs about a millisecond, a second for a long list.
const updatedFormat = new Intl.DateTimeFormat(undefined, { month: 'short', day: 'numeric', year: 'numeric' });

// Formatting still costs each row coming into view a tenth of a millisecond, and a list scrolled
// to and fro shows the same dates again and again.
const formattedDates = new Map<string, string>();
const MAX_FORMATTED_DATES = 4096;

export function formatUpdatedDate(isoDate: string): string {
  let text = formattedDates.get(isoDate);
  if (text === undefined) {
    const date = new Date(isoDate);
    text = Number.isNaN(date.getTime()) ? '' : updatedFormat.format(date);
    if (formattedDates.size >= MAX_FORMATTED_DATES) formattedDates.clear();
    formattedDates.set(isoDate, text);
  }
  return text;
}

// A local profile keeps a vault's colour and labels in this browser's storage.
export const localColourKey = (id: string) => `vault-color-${id}`;
export const localLabelsKey = (id: string) => `vault-labels-${id}`;

/** The labels a local profile stored for a vault; unreadable text counts as none. */
export function readLocalLabels(storage: Pick<Storage, 'getItem'>, id: string): string[] {
  try {
    return normalizeVaultLabels(JSON.parse(storage.getItem(localLabelsKey(id)) ?? '[]'));
  } catch {
    return [];
  }
}
