import type { ReactNode } from 'react';
import type { UserLabel } from './vaultCardProps';

export const LABEL_PICKER_START = '#7c3aed';

/** The library colour of a label, or none when the library does not know it. */
export const libraryColorOf = (labels: readonly UserLabel[], name: string) => labels.find((label) => label.name === name)?.color;

/** A small label chip in its library colour (the accent colour when the library has none). */
export function LabelChip({ name, color, children }: { name: string; color: string | undefined; children?: ReactNode }) {
  const tint = color ?? 'var(--accent)';
  return (
    <span
      className="inline-flex max-w-full items-center gap-1 rounded-full border px-2 py-0.5 text-xs text-primary"
      style={{ borderColor: tint, backgroundColor: `color-mix(in srgb, ${tint} 18%, transparent)` }}
    >
      <span className="truncate">{name}</span>
      {children}
    </span>
  );
}
