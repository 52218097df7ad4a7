import { useEffect, useRef } from 'react';
import { BottomSheet } from './BottomSheet';

export interface EditSheetProps {
  draft: string;
  onDraft: (text: string) => void;
  onCommit: () => void;
  onCancel: () => void;
}

/** On a phone a node's text is edited in this sheet; a tap on the overlay keeps what was typed. */
export function EditSheet({ draft, onDraft, onCommit, onCancel }: EditSheetProps) {
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, []);
  return (
    <BottomSheet label="Edit node text" className="mm-edit-sheet" onOverlay={onCommit}>
      <header className="mm-sheet-header">
        <span className="mm-sheet-title">Edit node</span>
        <button type="button" className="mm-sheet-close" onClick={onCancel}>
          Cancel
        </button>
      </header>
      <textarea
        ref={field}
        className="mm-edit-sheet-field"
        placeholder="Node text…"
        rows={4}
        value={draft}
        onChange={(event) => onDraft(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.shiftKey) {
            event.preventDefault();
            onCommit();
          } else if (event.key === 'Escape') {
            event.preventDefault();
            onCancel();
          }
        }}
      />
      <div className="mm-sheet-actions">
        <button type="button" className="mm-btn mm-btn--primary" onClick={onCommit}>
          Save
        </button>
        <button type="button" className="mm-btn" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </BottomSheet>
  );
}
