const UNSAFE_IN_FILE_NAMES = /[\\/:*?"<>|]+/g;
const VERSION_LABEL = /^v\s*(\d+)$/i;

/**
 * The name of an exported file, without extension: the first non-blank of
 * the given titles, made safe for file systems, with the version suffix
 * ("v12") appended once when the version label is a plain number.
 */
export function exportFileName(baseTitle: string, title: string, fallback: string, versionLabel: string): string {
  const chosen = [baseTitle, title].find((candidate) => candidate.trim() !== '') ?? fallback;
  const name = chosen.replace(UNSAFE_IN_FILE_NAMES, '-').replace(/\s+/g, ' ').trim();
  const version = VERSION_LABEL.exec(versionLabel.trim());
  if (!version) return name;
  const suffix = `v${version[1]}`;
  const lower = name.toLowerCase();
  const hasSuffix = ['-', '_', ' '].some((separator) => lower.endsWith(`${separator}${suffix}`.toLowerCase()));
  return hasSuffix ? name : `${name}-${suffix}`;
}

/** The editor's export base name: the map title, "mindmap" when it is blank. */
export function exportBaseName(mapTitle: string, versionLabel: string, baseTitle = ''): string {
  return exportFileName(baseTitle, mapTitle, 'mindmap', versionLabel);
}
