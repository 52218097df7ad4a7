import type { VaultMetaUpdate } from '../../storage/records';
import { maxVersionsOf, normalizeVaultColor, normalizeVaultLabels, persistedMaxVersions, sameLabels, type VaultListItem } from './vaultDrafts';

export interface SettingsSave {
  /** Only the fields the drafts changed; never the sharing or encryption mode, which the card cannot edit. */
  update: VaultMetaUpdate;
  /** The row's stored and draft values once the update is stored. */
  saved: Partial<VaultListItem>;
}

/**
 * What saving a card's drafts sends. A cleared note goes as the empty text, max versions as at
 * least 1; a local profile keeps colour and labels in the browser, and keeps no versions.
 */
export async function settingsUpdate(row: VaultListItem, isLocalMode: boolean, sealNote: (note: string) => Promise<string>): Promise<SettingsSave> {
  const update: VaultMetaUpdate = {};
  const labels = normalizeVaultLabels(row.draftLabels);
  const maxVersions = maxVersionsOf(row.draftMaxVersions);
  const saved: Partial<VaultListItem> = {
    vault_color: row.draftColor,
    vault_labels: labels,
    draftLabels: labels,
    vaultNote: row.draftNote,
  };
  if (!isLocalMode && row.draftColor !== normalizeVaultColor(row.vault_color)) update.vault_color = row.draftColor;
  if (row.draftNote !== row.vaultNote) {
    update.vault_note_encrypted = row.draftNote.trim() ? await sealNote(row.draftNote) : '';
    saved.vault_note_encrypted = update.vault_note_encrypted || undefined;
  }
  if (!isLocalMode && maxVersions !== persistedMaxVersions(row)) update.max_versions = maxVersions;
  if (!isLocalMode) {
    saved.max_versions = maxVersions;
    saved.draftMaxVersions = maxVersions;
  }
  if (!isLocalMode && !sameLabels(labels, normalizeVaultLabels(row.vault_labels))) update.vault_labels = labels;
  return { update, saved };
}
