import type { VaultEncryptionMode, VaultRecord, VaultSharingMode } from '../../storage/records';

export const BOARD_LABEL = '__board__';
export const IMPORTED_LABEL = '__imported__';
export const DEFAULT_VAULT_COLOR = '#334155';
const DEFAULT_MAX_VERSIONS = 50;

/** One listed vault: its record (colour normalised) with what the page opened of it and the card's drafts. */
export interface VaultListItem extends VaultRecord {
  /** Null while the page has no keys to open it; "(decryption error)" when it cannot be opened. */
  title: string | null;
  vaultNote: string;
  draftNote: string;
  draftLabels: string[];
  draftColor: string;
  draftSharingMode: VaultSharingMode;
  draftEncryptionMode: VaultEncryptionMode;
  draftMaxVersions: number;
  metaSaving: boolean;
}

const HEX_COLOR = /^#[0-9a-f]{6}$/i;

export function normalizeVaultColor(value: unknown): string {
  return typeof value === 'string' && HEX_COLOR.test(value) ? value : DEFAULT_VAULT_COLOR;
}

export function normalizeSharingMode(value: unknown): VaultSharingMode {
  return value === 'shared' || value === 'published' ? value : 'private';
}

export function normalizeEncryptionMode(value: unknown): VaultEncryptionMode {
  return value === 're-encrypted' ? value : 'standard';
}

/** Trimmed, lower-cased, non-empty labels, each once, in the order first seen. */
export function normalizeVaultLabels(labels: unknown): string[] {
  if (!Array.isArray(labels)) return [];
  const seen = new Set<string>();
  for (const label of labels) {
    if (typeof label !== 'string') continue;
    const name = label.trim().toLowerCase();
    if (name) seen.add(name);
  }
  return [...seen];
}

export const sameLabels = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((label, index) => label === b[index]);

/** The two labels the workspace sets itself: evidence boards and vaults imported from a share. */
export const isReservedLabel = (label: string) => label === BOARD_LABEL || label === IMPORTED_LABEL;

export const withoutReservedLabels = (labels: readonly string[] | null | undefined) =>
  (labels ?? []).filter((label) => !isReservedLabel(label));

/** The larger of 1 and the integer part; anything that is not a finite number counts as 1. */
export function maxVersionsOf(value: unknown): number {
  const number = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  return Number.isFinite(number) ? Math.max(1, Math.trunc(number)) : 1;
}

/** The max versions the service keeps for a record: 50 when it names none. */
export const persistedMaxVersions = (record: Pick<VaultRecord, 'max_versions'>) =>
  Math.max(1, record.max_versions ?? DEFAULT_MAX_VERSIONS);

export function makeVaultDraft(
  record: VaultRecord,
  title: string | null,
  note: string,
  localLabels: readonly string[] | null,
  color: string,
): VaultListItem {
  return {
    ...record,
    vault_color: color,
    title,
    vaultNote: note,
    draftNote: note,
    draftLabels: normalizeVaultLabels(record.vault_labels ?? localLabels ?? []),
    draftColor: color,
    draftSharingMode: normalizeSharingMode(record.vault_sharing_mode),
    draftEncryptionMode: normalizeEncryptionMode(record.vault_encryption_mode),
    draftMaxVersions: persistedMaxVersions(record),
    metaSaving: false,
  };
}

export interface VaultCardFlags {
  isBoard: boolean;
  path: string;
  persistedSharingMode: VaultSharingMode;
  isPublished: boolean;
  isShared: boolean;
  blurPreview: boolean;
}

export function vaultCardFlags(record: Pick<VaultRecord, 'id' | 'vault_labels' | 'vault_sharing_mode'>, activeShareCount: number): VaultCardFlags {
  const isBoard = (record.vault_labels ?? []).includes(BOARD_LABEL);
  const id = encodeURIComponent(record.id);
  const persistedSharingMode = normalizeSharingMode(record.vault_sharing_mode);
  const isPublished = persistedSharingMode === 'published';
  const isShared = activeShareCount > 0 || persistedSharingMode !== 'private';
  return {
    isBoard,
    path: isBoard ? `/boards/${id}` : `/vaults/${id}`,
    persistedSharingMode,
    isPublished,
    isShared,
    blurPreview: isShared && !isPublished,
  };
}

/** Whether the card's drafts differ from what is stored (max versions only where the service keeps versions). */
export function draftsDiffer(item: VaultListItem, isLocalMode: boolean): boolean {
  return (
    item.draftNote !== item.vaultNote ||
    item.draftColor !== normalizeVaultColor(item.vault_color) ||
    !sameLabels(item.draftLabels, normalizeVaultLabels(item.vault_labels)) ||
    (!isLocalMode && item.draftMaxVersions !== persistedMaxVersions(item))
  );
}
