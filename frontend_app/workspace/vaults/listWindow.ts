/** Lines of the list: one table row each, or as many cards as the grid has columns. */
export function groupLines<T>(items: readonly T[], columns: number): T[][] {
  const per = Math.max(1, Math.floor(columns));
  const lines: T[][] = [];
  for (let start = 0; start < items.length; start += per) lines.push(items.slice(start, start + per));
  return lines;
}

/** Cards at least this wide side by side; a narrower grid is one column. */
export const MIN_CARD_WIDTH = 480;
export const GRID_GAP = 16;

export const gridColumns = (width: number) => Math.max(1, Math.floor((width + GRID_GAP) / (MIN_CARD_WIDTH + GRID_GAP)));

/** Where each line starts, from the top of the list, and (last entry) the list's height; a line not yet measured counts as `estimate`. */
export function lineOffsets(lineKeys: readonly string[], measured: ReadonlyMap<string, number>, estimate: number): Float64Array {
  const offsets = new Float64Array(lineKeys.length + 1);
  for (let index = 0; index < lineKeys.length; index += 1) offsets[index + 1] = offsets[index] + (measured.get(lineKeys[index]) ?? estimate);
  return offsets;
}

/** The first line whose bottom lies below `y`. */
function lineAt(offsets: Float64Array, y: number): number {
  let low = 0;
  let high = offsets.length - 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (offsets[middle + 1] <= y) low = middle + 1;
    else high = middle;
  }
  return low;
}

export interface LineRange {
  start: number;
  /** One past the last line drawn. */
  end: number;
}

/** The lines that reach into [top, bottom] (list coordinates); at least one when the list has any. */
export function linesBetween(offsets: Float64Array, top: number, bottom: number): LineRange {
  const count = offsets.length - 1;
  if (count <= 0) return { start: 0, end: 0 };
  const start = Math.min(count - 1, lineAt(offsets, Math.max(0, top)));
  const end = Math.max(start + 1, Math.min(count, lineAt(offsets, Math.max(0, bottom)) + 1));
  return { start, end };
}

/**
 * The lines to draw for a view of [top, bottom] (list coordinates), given those drawn now: every
 * line within `aheadScreens` screens of the view (half a screen unless told), the nearer edge
 * grown only by the lines that just came that close, so that a scroll adds a line or two per frame
 * rather than a screenful at once.
 * Lines already drawn stay until they are `keepScreens` screens away (two unless told), then all
 * beyond three quarters of that go together; a view that jumped away starts afresh.
 */
export function nextDrawnRange(
  current: LineRange,
  offsets: Float64Array,
  top: number,
  bottom: number,
  screen: number,
  keepScreens = 2,
  aheadScreens = 0.5,
): LineRange {
  const ahead = aheadScreens * screen;
  const needed = linesBetween(offsets, top - ahead, bottom + ahead);
  const keep = keepScreens * screen;
  const kept = linesBetween(offsets, top - keep, bottom + keep);
  if (current.end <= kept.start || current.start >= kept.end) return needed;
  const trimmed = linesBetween(offsets, top - 0.75 * keep, bottom + 0.75 * keep);
  const start = current.start < kept.start ? trimmed.start : Math.min(current.start, needed.start);
  const end = current.end > kept.end ? trimmed.end : Math.max(current.end, needed.end);
  return { start: Math.min(start, needed.start), end: Math.max(end, needed.end) };
}
