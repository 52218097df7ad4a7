/** The element after the first occurrence of value, wrapping; unknown values give the first. */
export function cycleNext<T>(list: readonly T[], value: T): T {
  const index = list.indexOf(value);
  return list[index < 0 ? 0 : (index + 1) % list.length];
}

/** Unticked gives ticked; no checkbox or ticked gives unticked. */
export function nextCheckState(value: unknown): boolean {
  return value === false;
}

/** null empties the list; else the item is removed when present and appended when absent. */
export function toggleInList<T>(list: readonly T[] | null | undefined, item: T | null): T[] {
  if (item === null) return [];
  const current = Array.isArray(list) ? list : [];
  return current.includes(item) ? current.filter((entry) => entry !== item) : [...current, item];
}

export function appendToList<T>(list: readonly T[] | null | undefined, item: T): T[] {
  return [...(Array.isArray(list) ? list : []), item];
}

export function removeAt<T>(list: readonly T[], index: number): T[] {
  return list.filter((_, i) => i !== index);
}
