import type { VersionRecord } from '../../../storage/records';
import { latestVersionNumber } from '../../versions/versionNumbers';

export const dateLabel = (updatedAt: string) => `v ${new Date(updatedAt).toLocaleDateString()}`;
export const dateTimeTooltip = (updatedAt: string) => new Date(updatedAt).toLocaleString();

/**
 * The label of an opened vault: the latest number for the current version, the entry's own
 * number for an older one (or the latest when the entry has none).
 */
export function openedVersionLabel(
  versions: readonly VersionRecord[],
  versionId: string | null,
  currentVersionId: string | null | undefined,
  totalVersionCount: number | undefined,
): string {
  const latest = `v${latestVersionNumber(versions, totalVersionCount ?? 0)}`;
  if (!versionId || versionId === currentVersionId) return latest;
  const entry = versions.find((version) => version.version_id === versionId);
  return entry?.version_number !== undefined ? `v${entry.version_number}` : latest;
}
