import type { ReactNode } from 'react';

/** A centred dialog over a dimmed layer; a press on the layer or the "×" closes it without changes. */
export function BoardDialogFrame({ heading, onClose, children }: { heading: string; onClose: () => void; children: ReactNode }) {
  return (
    <div className="board-layer" onMouseDown={onClose}>
      <div className="board-dialog" role="dialog" aria-label={heading} onMouseDown={(event) => event.stopPropagation()}>
        <header>
          <span>{heading}</span>
          <button type="button" className="board-btn" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </header>
        {children}
      </div>
    </div>
  );
}

export function DialogButtons({ onCancel, onSave }: { onCancel: () => void; onSave: () => void }) {
  return (
    <footer>
      <button type="button" className="board-btn" onClick={onCancel}>
        Cancel
      </button>
      <button type="button" className="board-btn board-primary" onClick={onSave}>
        Save
      </button>
    </footer>
  );
}
