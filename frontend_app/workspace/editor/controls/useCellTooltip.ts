import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';

export interface CellTooltip {
  text: string;
  x: number;
  y: number;
}

const HIDE_DELAY_MS = 120;

/** A tooltip over a grid cell, placed at the cell's horizontal centre 4 px above it, inside the dialog. */
export function useCellTooltip(dialog: RefObject<HTMLElement | null>) {
  const [tooltip, setTooltip] = useState<CellTooltip | null>(null);
  const hideTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(hideTimer.current), []);

  const show = useCallback(
    (cell: HTMLElement, text: string) => {
      clearTimeout(hideTimer.current);
      const frame = dialog.current?.getBoundingClientRect();
      const rect = cell.getBoundingClientRect();
      setTooltip({ text, x: rect.left + rect.width / 2 - (frame?.left ?? 0), y: rect.top - 4 - (frame?.top ?? 0) });
    },
    [dialog],
  );
  const hideSoon = useCallback(() => {
    clearTimeout(hideTimer.current);
    hideTimer.current = setTimeout(() => setTooltip(null), HIDE_DELAY_MS);
  }, []);
  const hideNow = useCallback(() => {
    clearTimeout(hideTimer.current);
    setTooltip(null);
  }, []);
  return { tooltip, show, hideSoon, hideNow };
}
