import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { pickerFamilies } from '../core/palettes';
import { CrossGlyph, PaletteGlyph } from './controlGlyphs';
import { colourGridKey, DEFAULT_CELL, type ColourCell } from './colourGridKeys';
import { GridTooltip } from './GridTooltip';
import { useCellTooltip } from './useCellTooltip';

export interface ColourPickerProps {
  open: boolean;
  currentColour: string | null;
  onSelect: (colour: string | null) => void;
  onClose: () => void;
  showToast: (text: string) => void;
}

const DEFAULT_FOCUS_DELAY_MS = 60;
const SHADES = pickerFamilies[0].shades.length;
const FAMILY_LABELS = pickerFamilies.map((family) => family.label);
const cellKey = (cell: ColourCell) => (cell.row < 0 ? 'default' : `${cell.row}:${cell.column}`);

/** Five colour families of five shades under a clear cell, driven by the arrows, Tab and Enter. */
export function ColourPicker({ open, currentColour, onSelect, onClose, showToast }: ColourPickerProps) {
  const [at, setAt] = useState<ColourCell>(DEFAULT_CELL);
  const dialog = useRef<HTMLDivElement>(null);
  const cells = useRef(new Map<string, HTMLButtonElement>());
  const { tooltip, show, hideNow } = useCellTooltip(dialog);

  useEffect(() => {
    if (!open) return;
    setAt(DEFAULT_CELL);
    hideNow();
    const timer = setTimeout(() => cells.current.get('default')?.focus(), DEFAULT_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open, hideNow]);

  if (!open) return null;
  const colourAt = (cell: ColourCell) => (cell.row < 0 ? null : pickerFamilies[cell.row].shades[cell.column]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    event.stopPropagation();
    const action = colourGridKey(event.key, event.shiftKey, at, FAMILY_LABELS, SHADES);
    if (!action) return;
    event.preventDefault();
    showToast(action.toast);
    if (action.kind === 'close') onClose();
    else if (action.kind === 'select') onSelect(colourAt(at));
    else {
      setAt(action.cell);
      cells.current.get(cellKey(action.cell))?.focus();
    }
  };

  const register = (cell: ColourCell) => (element: HTMLButtonElement | null) => {
    if (element) cells.current.set(cellKey(cell), element);
    else cells.current.delete(cellKey(cell));
  };
  const cellEvents = (cell: ColourCell, label: string) => ({
    ref: register(cell),
    tabIndex: cellKey(cell) === cellKey(at) ? 0 : -1,
    onFocus: (event: { currentTarget: HTMLElement }) => {
      // The default cell keeps the column a move brought along.
      setAt((current) => (cell.row < 0 ? { row: -1, column: current.column } : cell));
      show(event.currentTarget, label);
    },
    onBlur: hideNow,
    onMouseEnter: (event: { currentTarget: HTMLElement }) => show(event.currentTarget, label),
    onMouseLeave: hideNow,
  });

  return (
    <div
      ref={dialog}
      role="dialog"
      aria-label="Color picker"
      className="mm-color-picker-v2 relative z-30 flex w-72 flex-col gap-2 rounded-xl border border-slate-700 bg-surface-1 p-3 text-sm text-slate-200 shadow-xl"
      onKeyDown={onKeyDown}
    >
      <header className="flex items-center gap-2">
        <PaletteGlyph />
        <span className="flex-1 font-medium text-white">Choose Colour</span>
        <button type="button" tabIndex={-1} className="rounded p-1 hover:bg-surface-2" aria-label="Close colour picker" onClick={onClose}>
          <CrossGlyph />
        </button>
      </header>
      <div className="mm-cp-grid flex flex-col gap-1.5" role="group" aria-label="Colour grid">
        <button
          type="button"
          className={`mm-cp-default flex items-center gap-2 rounded border border-slate-600 px-2 py-1 text-left hover:bg-surface-2${currentColour === null ? ' active ring-1 ring-accent' : ''}`}
          aria-label="Default (clear)"
          onClick={() => onSelect(null)}
          {...cellEvents(DEFAULT_CELL, 'Default (clear)')}
        >
          <span aria-hidden="true">✕</span>
          <span>Default</span>
        </button>
        {pickerFamilies.map((family, row) => (
          <div key={family.label} className="mm-cp-row flex items-center gap-1.5" role="group" aria-label={family.label}>
            <span className="w-12 text-xs text-slate-400">{family.label}</span>
            {family.shades.map((shade, column) => (
              <button
                key={shade}
                type="button"
                className={`mm-cp-swatch h-7 w-7 rounded border border-slate-600 focus:outline-none focus:ring-2 focus:ring-white${shade === currentColour ? ' active ring-2 ring-white' : ''}`}
                style={{ background: shade }}
                aria-label={`${family.label} ${shade}`}
                onClick={() => onSelect(shade)}
                {...cellEvents({ row, column }, shade)}
              />
            ))}
          </div>
        ))}
      </div>
      <GridTooltip tooltip={tooltip} className="mm-cp-tooltip" />
    </div>
  );
}
