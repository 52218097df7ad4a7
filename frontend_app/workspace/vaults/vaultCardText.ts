import type { VaultStorageUsage } from '../../storage/records';
import type { PreviewCacheEntry } from '../previews/previewCache';
import { persistedMaxVersions, type VaultCardFlags, type VaultListItem } from './vaultDrafts';
import { formatBytes } from './vaultRows';

const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? '' : 's'}`;

/** The badges under a card's title, in order. */
export function vaultBadges(item: Pick<VaultListItem, 'draftEncryptionMode'>, flags: VaultCardFlags, activeShareCount: number): string[] {
  const badges: string[] = [];
  if (flags.isPublished) badges.push('Published publicly');
  else if (flags.isShared) badges.push(activeShareCount > 0 ? plural(activeShareCount, 'live share') : 'Shared vault');
  if (item.draftEncryptionMode === 're-encrypted') badges.push('Differently encrypted');
  return badges;
}

/** The card's storage line: versions, files, sizes and, where the service keeps versions, how many it keeps. */
export function vaultStatsLine(item: Pick<VaultListItem, 'max_versions'>, usage: Partial<VaultStorageUsage> | undefined, isLocalMode: boolean): string {
  const versions = usage?.version_count ?? 0;
  const files = usage?.attachment_count ?? 0;
  const fileBytes = usage?.attachment_bytes ?? 0;
  let line = `${versions} stored versions`;
  if (files > 0) line += ` · ${plural(files, 'file')}`;
  line += ` · ${formatBytes(usage?.total_bytes ?? 0)} total`;
  if (fileBytes > 0) line += ` incl. ${formatBytes(fileBytes)} files`;
  if (!isLocalMode) line += ` · max kept ${persistedMaxVersions(item)}`;
  return line;
}

export const nodeCountText = (summary: Pick<PreviewCacheEntry, 'nodeCount'>) => plural(summary.nodeCount, 'node');

/** "tree screenshot | 3 notes | 2 files", the counts only when above 0. */
export function previewCaption(summary: Pick<PreviewCacheEntry, 'format' | 'noteCount' | 'attachmentCount'>): string {
  let caption = `${summary.format} screenshot`;
  if (summary.noteCount > 0) caption += ` | ${summary.noteCount} notes`;
  if (summary.attachmentCount > 0) caption += ` | ${summary.attachmentCount} files`;
  return caption;
}
