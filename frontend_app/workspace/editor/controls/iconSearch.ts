/** The quoted line shown when no icon name holds the typed text. */
export function noIconsMatch(typed: string): string {
  return `No icons match "${typed}"`;
}

/** Registry names whose lower-cased form holds the query (already lower-cased). */
export function namesContaining(names: readonly string[], query: string): string[] {
  return names.filter((name) => name.toLowerCase().includes(query));
}
