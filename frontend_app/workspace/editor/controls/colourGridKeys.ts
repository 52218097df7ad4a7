/** A place in the colour grid: row -1 is the default cell; the column is kept across rows. */
export interface ColourCell {
  row: number;
  column: number;
}

export const DEFAULT_CELL: ColourCell = { row: -1, column: 0 };

export type ColourGridKey =
  | { kind: 'move'; cell: ColourCell; toast: string }
  | { kind: 'select'; toast: string }
  | { kind: 'close'; toast: string };

/**
 * What a key does in a grid of `families` rows of `shades` swatches under the default cell;
 * null leaves the key alone. Enter's toast names the family, so the labels come along.
 */
export function colourGridKey(
  key: string,
  shift: boolean,
  at: ColourCell,
  familyLabels: readonly string[],
  shades: number,
): ColourGridKey | null {
  const families = familyLabels.length;
  const last = families - 1;
  const onDefault = at.row < 0;
  const move = (row: number, column: number, toast: string): ColourGridKey => ({ kind: 'move', cell: { row, column }, toast });
  switch (key) {
    case 'ArrowRight':
      return onDefault ? move(0, 0, '→ — Move right') : move(at.row, (at.column + 1) % shades, '→ — Move right');
    case 'ArrowLeft':
      return onDefault ? move(-1, at.column, '← — Move left') : move(at.row, (at.column - 1 + shades) % shades, '← — Move left');
    case 'ArrowDown':
      return move(onDefault ? 0 : at.row === last ? -1 : at.row + 1, at.column, '↓ — Move down');
    case 'ArrowUp':
      return move(onDefault ? last : at.row - 1, at.column, '↑ — Move up');
    case 'Tab':
      if (shift) return move(onDefault || at.row === 0 ? last : at.row - 1, at.column, '⇧Tab — Prev family');
      return move(onDefault ? 0 : at.row === last ? -1 : at.row + 1, at.column, 'Tab — Next family');
    case 'Enter':
    case ' ':
      return { kind: 'select', toast: onDefault ? 'Enter — Default' : `Enter — ${familyLabels[at.row]}` };
    case 'Escape':
      return { kind: 'close', toast: 'Esc — Close' };
    default:
      return null;
  }
}
