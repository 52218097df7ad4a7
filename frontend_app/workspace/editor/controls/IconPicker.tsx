import { useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { NodeIcon, nodeIconNames } from '../core/icons';
import { CrossGlyph, SmileGlyph } from './controlGlyphs';
import { ICON_GRID_COLUMNS, iconGridMove, iconWords } from './iconGridKeys';
import { noIconsMatch } from './iconSearch';
import { GridTooltip } from './GridTooltip';
import { useCellTooltip } from './useCellTooltip';

export interface IconPickerProps {
  open: boolean;
  currentIcons: readonly string[];
  onSelect: (name: string | null) => void;
  onClose: () => void;
  showToast: (text: string) => void;
}

const CELL = 'flex h-9 w-9 items-center justify-center rounded text-slate-200 hover:bg-surface-2 focus:outline-none focus:ring-2 focus:ring-accent';

/** A searchable grid of every node icon; choosing toggles an icon and leaves the picker open. */
export function IconPicker({ open, currentIcons, onSelect, onClose, showToast }: IconPickerProps) {
  const [text, setText] = useState('');
  const [focused, setFocused] = useState<number | null>(null);
  const dialog = useRef<HTMLDivElement>(null);
  const search = useRef<HTMLInputElement>(null);
  const cells = useRef<(HTMLButtonElement | null)[]>([]);
  const { tooltip, show, hideSoon, hideNow } = useCellTooltip(dialog);

  useEffect(() => {
    if (!open) return;
    setText('');
    setFocused(null);
    hideNow();
    // At once: while the picker is open the map lets only Escape through, so a later focus would drop the first keys.
    search.current?.focus();
  }, [open, hideNow]);

  if (!open) return null;
  const query = text.toLowerCase();
  const listed = text.trim() === '' ? [...nodeIconNames] : nodeIconNames.filter((name) => name.toLowerCase().includes(query));
  const cellCount = listed.length + 1;

  const focusCell = (index: number) => {
    setFocused(index);
    cells.current[index]?.focus();
  };

  const onSearchKey = (event: KeyboardEvent<HTMLInputElement>) => {
    event.stopPropagation();
    if (event.key === 'ArrowDown' || (event.key === 'Tab' && !event.shiftKey)) {
      event.preventDefault();
      focusCell(0);
      showToast('↓ — Enter grid');
    } else if (event.key === 'Escape') {
      showToast('Esc — Close');
      onClose();
    }
  };

  const onCellKey = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    event.stopPropagation();
    const move = iconGridMove(event.key, index, cellCount);
    if (!move) return;
    event.preventDefault();
    showToast(move.toast);
    if (move.close) onClose();
    else focusCell(move.index);
  };

  const cell = (index: number, label: string, active: boolean, choice: string | null, face: ReactNode) => (
    <button
      key={choice ?? ''}
      ref={(element) => {
        cells.current[index] = element;
      }}
      type="button"
      role="gridcell"
      className={`${CELL}${active ? ' active bg-surface-2 ring-1 ring-accent' : ''}`}
      aria-label={label}
      aria-selected={active}
      tabIndex={focused === index ? 0 : -1}
      onClick={() => onSelect(choice)}
      onKeyDown={(event) => onCellKey(event, index)}
      onFocus={(event) => {
        setFocused(index);
        show(event.currentTarget, label);
      }}
      onBlur={hideSoon}
      onMouseEnter={(event) => show(event.currentTarget, label)}
      onMouseLeave={hideSoon}
    >
      {face}
    </button>
  );

  return (
    <div
      ref={dialog}
      role="dialog"
      aria-label="Icon picker"
      className="mm-icon-picker relative z-30 flex w-[22rem] flex-col gap-2 rounded-xl border border-slate-700 bg-surface-1 p-3 text-sm text-slate-200 shadow-xl"
    >
      <header className="flex items-center gap-2">
        <SmileGlyph />
        <span className="flex-1 font-medium text-white">
          Choose Icons {currentIcons.length > 0 && `(${currentIcons.length} selected)`}
        </span>
        <button type="button" className="rounded p-1 hover:bg-surface-2" aria-label="Close icon picker" onClick={onClose}>
          <CrossGlyph />
        </button>
      </header>
      <input
        ref={search}
        type="search"
        className="mm-icon-search w-full rounded bg-surface-2 px-2 py-1 text-slate-100"
        placeholder={`Search ${nodeIconNames.length} icons…`}
        aria-label="Search icons"
        value={text}
        onChange={(event) => {
          setText(event.target.value);
          setFocused(null);
        }}
        onKeyDown={onSearchKey}
      />
      <div
        role="grid"
        aria-label="Icon grid"
        className="mm-icon-grid grid max-h-72 gap-1 overflow-y-auto"
        style={{ gridTemplateColumns: `repeat(${ICON_GRID_COLUMNS}, minmax(0, 1fr))` }}
      >
        {cell(0, 'Remove all icons', currentIcons.length === 0, null, <span aria-hidden="true">✕</span>)}
        {listed.map((name, at) => cell(at + 1, iconWords(name), currentIcons.includes(name), name, <NodeIcon name={name} size={18} />))}
      </div>
      {listed.length === 0 && <p className="mm-icon-empty text-xs text-slate-400">{noIconsMatch(text)}</p>}
      <GridTooltip tooltip={tooltip} className="mm-icon-tooltip" />
    </div>
  );
}
