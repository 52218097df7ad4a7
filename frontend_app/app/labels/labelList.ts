/** One label of the account's library: a normalised name and a "#rrggbb" colour in lower case. */
export interface Label {
  name: string;
  color: string;
}

export const FALLBACK_LABEL_COLOUR = '#7c3aed';

/** Labels without a valid colour take these in turn by their position in the list. */
export const DEFAULT_LABEL_COLOURS = [
  '#7c3aed',
  '#10b981',
  '#ef4444',
  '#f59e0b',
  '#3b82f6',
  '#ec4899',
  '#06b6d4',
  '#f97316',
] as const;

const SIX_DIGIT_COLOUR = /^#[0-9a-f]{6}$/i;

export const defaultLabelColour = (position: number): string => DEFAULT_LABEL_COLOURS[position % DEFAULT_LABEL_COLOURS.length];

export const normaliseLabelName = (name: string): string => name.trim().toLowerCase();

/** A six-digit colour in lower case; anything else (short forms and names too) becomes the fallback. */
export function normaliseLabelColour(value: unknown, fallback: string): string {
  return typeof value === 'string' && SIX_DIGIT_COLOUR.test(value) ? value.toLowerCase() : fallback;
}

/** Makes a list read from storage or the service safe to use; whatever cannot be a label is dropped. */
export function cleanLabels(value: unknown): Label[] {
  if (!Array.isArray(value)) return [];
  const labels: Label[] = [];
  for (const entry of value) {
    if (typeof entry !== 'object' || entry === null) continue;
    const { name, color } = entry as { name?: unknown; color?: unknown };
    if (typeof name !== 'string') continue;
    const normalised = normaliseLabelName(name);
    if (normalised === '' || labels.some((label) => label.name === normalised)) continue;
    labels.push({ name: normalised, color: normaliseLabelColour(color, defaultLabelColour(labels.length)) });
  }
  return labels;
}

/** Parses JSON text into a clean list; null when the text is not JSON at all. */
export function parseLabels(text: string): Label[] | null {
  try {
    return cleanLabels(JSON.parse(text));
  } catch {
    return null;
  }
}

/** Appends a new name; the same list when the name is blank or already there. */
export function withLabel(labels: readonly Label[], name: string, colour?: string): readonly Label[] {
  const normalised = normaliseLabelName(name);
  if (normalised === '' || labels.some((label) => label.name === normalised)) return labels;
  return [...labels, { name: normalised, color: normaliseLabelColour(colour, defaultLabelColour(labels.length)) }];
}

export function withoutLabel(labels: readonly Label[], name: string): readonly Label[] {
  const kept = labels.filter((label) => label.name !== name);
  return kept.length === labels.length ? labels : kept;
}

export function withLabelColour(labels: readonly Label[], name: string, colour: string): readonly Label[] {
  if (!labels.some((label) => label.name === name)) return labels;
  const color = normaliseLabelColour(colour, FALLBACK_LABEL_COLOUR);
  return labels.map((label) => (label.name === name ? { ...label, color } : label));
}
