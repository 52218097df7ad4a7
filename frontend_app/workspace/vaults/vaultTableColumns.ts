/**
 * The table's columns, shared by its header and every row: colour strip, thumbnail, name (the rest),
 * updated (medium screens up), stats (large screens up), actions. Each row is a flex line of these
 * fixed widths on its own, so a row drawn or dropped while the list scrolls leaves the others
 * untouched, and lays out in one pass where a grid would size its tracks first.
 */
export const TABLE_ROW = 'flex items-center';
export const TABLE_CELLS = {
  strip: 'w-1 flex-none',
  preview: 'w-[6.5rem] flex-none',
  name: 'min-w-0 flex-1',
  updated: 'hidden w-32 flex-none md:block',
  stats: 'hidden w-36 flex-none lg:block',
  actions: 'w-32 flex-none sm:w-44',
} as const;
