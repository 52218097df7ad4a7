import type { ReactNode } from 'react';
import { CrossGlyph } from './controlGlyphs';

export interface OverlayDialogProps {
  title: string;
  glyph: ReactNode;
  /** The dialog's own class and its placement. */
  className: string;
  onClose: () => void;
  children: ReactNode;
}

/**
 * A dialog over a dimmed overlay that closes it on a click, with a glyph, a title and a close
 * button. Keys stay in the dialog: Enter on one of its buttons must not also add a node behind it.
 */
export function OverlayDialog({ title, glyph, className, onClose, children }: OverlayDialogProps) {
  return (
    <>
      <div className="mm-overlay fixed inset-0 z-40 bg-slate-950/50" onClick={onClose} />
      <div
        role="dialog"
        aria-label={title}
        onKeyDown={(event) => event.stopPropagation()}
        className={`${className} fixed left-1/2 z-50 flex -translate-x-1/2 flex-col gap-3 rounded-xl border border-slate-700 bg-surface-1 p-4 text-sm text-slate-200 shadow-xl`}
      >
        <header className="flex items-center gap-2">
          {glyph}
          <span className="flex-1 font-medium text-white">{title}</span>
          <button type="button" className="rounded p-1 hover:bg-surface-2" aria-label="Close" onClick={onClose}>
            <CrossGlyph />
          </button>
        </header>
        {children}
      </div>
    </>
  );
}
