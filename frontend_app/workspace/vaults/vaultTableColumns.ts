/**
 * The table's columns, shared by its header and every row: colour strip, thumbnail, name (the rest),
 * updated (medium screens up), stats (large screens up), actions. Each row lays out as a grid of
 * these on its own, so a row drawn or dropped while the list scrolls leaves the others untouched.
 */
export const TABLE_COLUMNS =
  'grid grid-cols-[4px_6.5rem_minmax(0,1fr)_8rem] sm:grid-cols-[4px_6.5rem_minmax(0,1fr)_11rem] md:grid-cols-[4px_6.5rem_minmax(0,1fr)_8rem_11rem] lg:grid-cols-[4px_6.5rem_minmax(0,1fr)_8rem_9rem_11rem]';
