import type { VersionRecord } from '../../storage/records';

/** The greatest of the floor, the largest listed number (missing counts 0) and the list length. */
export function latestVersionNumber(versions: readonly VersionRecord[], floor = 0): number {
  let latest = Math.max(floor, versions.length);
  for (const version of versions) latest = Math.max(latest, version.version_number ?? 0);
  return latest;
}

/** The number a row shows: its own, or the list length minus its position. */
export function shownVersionNumber(version: VersionRecord, index: number, count: number): number {
  return version.version_number ?? count - index;
}

/** Below 1024 bytes "N B", below 1 MiB kilobytes with one decimal, else megabytes with two. */
export function formatVersionSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(2)} MB`;
}

/** "5 kept · 12 total saved" when more were saved than are kept, else "1 kept version" / "3 kept versions". */
export function versionFooter(versions: readonly VersionRecord[]): string {
  const count = versions.length;
  const largest = versions.reduce((max, version) => Math.max(max, version.version_number ?? 0), 0);
  if (largest > count) return `${count} kept · ${largest} total saved`;
  return `${count} kept version${count === 1 ? '' : 's'}`;
}

export function shortDate(value: string): string {
  return new Date(value).toLocaleString(undefined, { month: 'short', day: 'numeric', year: 'numeric', hour: '2-digit', minute: '2-digit' });
}

export function longDate(value: string): string {
  return new Date(value).toLocaleString(undefined, {
    weekday: 'short',
    month: 'long',
    day: 'numeric',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
  });
}
