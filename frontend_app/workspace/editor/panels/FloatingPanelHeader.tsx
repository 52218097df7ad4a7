import type { MouseEvent, ReactNode } from 'react';
import { CrossGlyph } from '../controls/controlGlyphs';
import { startPanelDrag } from '../controls/panelDrag';

export interface FloatingPanelHeaderProps {
  /** The panel's own header class, which its tests and style sheet find it by. */
  className: string;
  /** The title shown left of the switches. */
  children: ReactNode;
  pinned: boolean;
  onPinnedChange: (pinned: boolean) => void;
  /** Tooltips of the "Always on" switch, each telling what it means for this panel. */
  pinTitles: { on: string; off: string };
  /** Tooltip and accessible name of the close button. */
  closeLabel: string;
  onMove: (x: number, y: number) => void;
  onClose: () => void;
}

/** The header of a floating panel: dragging it moves the panel; closing also unpins. */
export function FloatingPanelHeader({ className, children, pinned, onPinnedChange, pinTitles, closeLabel, onMove, onClose }: FloatingPanelHeaderProps) {
  const startDrag = (event: MouseEvent<HTMLElement>) => {
    if (event.button !== 0 || (event.target instanceof Element && event.target.closest('button'))) return;
    event.preventDefault();
    startPanelDrag(event.currentTarget, event.clientX, event.clientY, onMove);
  };
  const closeAndUnpin = () => {
    onPinnedChange(false);
    onClose();
  };
  return (
    <header className={`${className} flex cursor-move select-none items-center gap-2 border-b border-slate-700 px-3 py-2`} onMouseDown={startDrag}>
      {children}
      <button
        type="button"
        role="switch"
        aria-checked={pinned}
        title={pinned ? pinTitles.on : pinTitles.off}
        className={`rounded px-2 py-0.5 text-xs ${pinned ? 'bg-accent text-white' : 'bg-surface-2 text-slate-300'}`}
        onClick={() => onPinnedChange(!pinned)}
      >
        Always on
      </button>
      <button type="button" className="rounded p-1 hover:bg-surface-2" title={closeLabel} aria-label={closeLabel} onClick={closeAndUnpin}>
        <CrossGlyph />
      </button>
    </header>
  );
}
