import { isMac, useKeyboardLayout, useUiPrefsStore } from '../../../app/stores';
import { shortcutActions, shortcutGroups, shortcutLabel } from '../core/shortcuts';
import { FloatingPanelHeader } from './FloatingPanelHeader';

export interface ShortcutsPanelProps {
  open: boolean;
  onClose: () => void;
}

interface ShortcutRow {
  keys: string;
  label: string;
}

// Pointer selection is not in the shortcut table; the panel lists it after the table's groups.
const selectionRows = (): ShortcutRow[] => [
  { keys: '↑ ↓ ← →', label: 'Navigate (spatial)' },
  { keys: '⇧+Arrow', label: 'Multi-select' },
  { keys: isMac ? '⌘+Click' : 'Ctrl+Click', label: 'Toggle select' },
  { keys: '⇧+Drag', label: 'Rectangle select' },
  { keys: 'Esc', label: 'Cancel / Clear' },
];

const PIN_TITLE = {
  on: 'Always on: the card stays on the canvas and reopens with the editor',
  off: 'Always on: off — a canvas click closes the card',
};

/** The keyboard card over the canvas: every shortcut in the user's layout, draggable by its header. */
export function ShortcutsPanel({ open, onClose }: ShortcutsPanelProps) {
  const layout = useKeyboardLayout();
  const pinned = useUiPrefsStore((s) => s.shortcutsPinned);
  const setPinned = useUiPrefsStore((s) => s.setShortcutsPinned);
  const position = useUiPrefsStore((s) => s.shortcutsPos);
  const setPosition = useUiPrefsStore((s) => s.setShortcutsPos);
  if (!open) return null;

  const groups = [
    ...shortcutGroups.map((group) => ({
      group,
      rows: shortcutActions.filter((action) => action.group === group).map((action) => ({ keys: shortcutLabel(action.id, layout), label: action.label })),
    })),
    { group: 'Selection', rows: selectionRows() },
  ];
  return (
    <div
      role="dialog"
      aria-label="Keyboard Shortcuts"
      className={`mm-shortcuts-panel absolute z-20 flex max-h-[80%] w-80 flex-col rounded-xl border border-slate-700 bg-surface-1 text-sm text-slate-200 shadow-xl${position ? '' : ' right-3 top-3'}`}
      style={position ? { left: position.x, top: position.y } : undefined}
    >
      <FloatingPanelHeader
        className="mm-shortcuts-header"
        pinned={pinned}
        onPinnedChange={setPinned}
        pinTitles={PIN_TITLE}
        closeLabel="Close shortcuts"
        onMove={(x, y) => setPosition({ x, y })}
        onClose={onClose}
      >
        <span className="flex-1 font-medium text-white">Keyboard Shortcuts</span>
      </FloatingPanelHeader>
      <div className="mm-shortcuts-grid grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 overflow-y-auto px-3 py-2">
        {groups.map(({ group, rows }) => (
          <section key={group} aria-label={group} className="col-span-2 grid grid-cols-subgrid gap-y-1">
            <h3 className="col-span-2 mt-1 text-xs font-semibold uppercase tracking-wide text-slate-400">{group}</h3>
            {rows.map((row) => (
              <div key={row.label} className="mm-shortcut-row col-span-2 grid grid-cols-subgrid">
                <kbd className="whitespace-nowrap font-mono text-xs text-slate-100">{row.keys}</kbd>
                <span>{row.label}</span>
              </div>
            ))}
          </section>
        ))}
      </div>
    </div>
  );
}
