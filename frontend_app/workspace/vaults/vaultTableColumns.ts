/**
 * The table's columns, shared by its header and every row: colour strip, thumbnail, name (the rest),
 * updated (medium screens up), stats (large screens up), actions. Each row is a flex line of these
 * fixed widths on its own, so a row drawn or dropped while the list scrolls leaves the others
 * untouched, and lays out in one pass where a grid would size its tracks first.
 * On a phone the actions beside the name would leave it a few letters: there the row is a small
 * grid, strip and thumbnail spanning two lines, the name on the first and the actions under it.
 */
export const TABLE_ROW = 'grid grid-cols-[0.25rem_6.5rem_minmax(0,1fr)] items-center sm:flex';
export const TABLE_CELLS = {
  strip: 'row-span-2 w-1 flex-none',
  preview: 'row-span-2 w-[6.5rem] flex-none',
  name: 'min-w-0 flex-1',
  updated: 'hidden w-32 flex-none md:block',
  stats: 'hidden w-36 flex-none lg:block',
  actions: 'col-start-3 flex-none sm:w-44',
} as const;
