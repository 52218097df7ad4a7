/** "share_created" -> "Share Created": split at underscores, each part capitalised, joined by spaces. */
export function titleCase(value: string): string {
  return value
    .split('_')
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1))
    .join(' ');
}
