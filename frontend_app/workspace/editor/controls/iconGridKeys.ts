export const ICON_GRID_COLUMNS = 8;

export type IconGridMove = { close: true; toast: string } | { close: false; index: number; toast: string };

/**
 * Where a key moves the focus in the icon grid of `cells` cells (the clear cell, then one per
 * listed name), or that it closes the picker; null leaves the key alone.
 */
export function iconGridMove(key: string, index: number, cells: number): IconGridMove | null {
  const to = (next: number, toast: string): IconGridMove => ({ close: false, index: next, toast });
  switch (key) {
    case 'ArrowRight':
      return to((index + 1) % cells, '→ — Move right');
    case 'ArrowLeft':
      return to((index - 1 + cells) % cells, '← — Move left');
    case 'ArrowDown':
      return to(index + ICON_GRID_COLUMNS < cells ? index + ICON_GRID_COLUMNS : index, '↓ — Move down');
    case 'ArrowUp':
      return to(index - ICON_GRID_COLUMNS >= 0 ? index - ICON_GRID_COLUMNS : index, '↑ — Move up');
    case 'Home':
      return to(0, 'Home — First');
    case 'End':
      return to(cells - 1, 'End — Last');
    case 'Escape':
      return { close: true, toast: 'Esc — Close' };
    default:
      return null;
  }
}

/** A name as words: a space before each capital after the first letter (AlertTriangle: Alert Triangle). */
export function iconWords(name: string): string {
  return name.replace(/(?<=.)(?=[A-Z])/g, ' ');
}
