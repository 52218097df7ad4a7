import { boardCardColorNames, type BoardCardColor } from './boardDocument';
import { BoardDialogFrame, DialogButtons } from './BoardDialogFrame';
import type { BoardItem } from './boardItems';
import { boardCardColors } from './boardPalette';

export interface ItemDraft {
  item: BoardItem;
  title: string;
  body: string;
  color: BoardCardColor;
  storedSrc: string;
  displaySrc: string;
  label: string;
}

const HEADINGS = { card: 'Edit card', image: 'Edit image card', pdf: 'Edit PDF card' } as const;

export const pageCountText = (count: number) => `PDF — ${count} page${count === 1 ? '' : 's'}`;

interface Props {
  draft: ItemDraft;
  onChange: (draft: ItemDraft) => void;
  onCancel: () => void;
  onSave: () => void;
  onReplaceImage: () => void;
}

/** Edits a card's title, notes and colour, or a picture's or PDF's label (and replaces a picture). */
export function BoardItemDialog({ draft, onChange, onCancel, onSave, onReplaceImage }: Props) {
  const { item } = draft;
  const set = (change: Partial<ItemDraft>) => onChange({ ...draft, ...change });
  return (
    <BoardDialogFrame heading={HEADINGS[item.type]} onClose={onCancel}>
      {item.type === 'card' && (
        <>
          <label htmlFor="board-card-title">Title</label>
          <input id="board-card-title" autoFocus value={draft.title} onChange={(event) => set({ title: event.target.value })} />
          <label htmlFor="board-card-notes">Notes</label>
          <textarea id="board-card-notes" rows={4} value={draft.body} onChange={(event) => set({ body: event.target.value })} />
          <label>Color</label>
          <div className="board-colours">
            {boardCardColorNames.map((name) => (
              <button
                key={name}
                type="button"
                title={name}
                aria-pressed={draft.color === name}
                className={`board-swatch${draft.color === name ? ' board-swatch--chosen' : ''}`}
                style={{ background: boardCardColors[name] }}
                onClick={() => set({ color: name })}
              />
            ))}
          </div>
        </>
      )}
      {item.type === 'image' && (
        <>
          {draft.displaySrc ? <img className="board-preview" src={draft.displaySrc} alt={draft.label || 'Evidence'} /> : <div className="board-placeholder">No image yet</div>}
          <footer style={{ justifyContent: 'center', marginTop: 8 }}>
            <button type="button" className="board-btn" onClick={onReplaceImage}>
              {draft.displaySrc ? 'Replace image' : 'Choose image'}
            </button>
          </footer>
        </>
      )}
      {item.type === 'pdf' &&
        (draft.displaySrc ? (
          <img className="board-preview" src={draft.displaySrc} alt="PDF preview" />
        ) : (
          <div className="board-placeholder">
            <div style={{ fontSize: 32 }}>📄</div>
            {pageCountText(item.pageCount)}
          </div>
        ))}
      {item.type !== 'card' && (
        <>
          <label htmlFor="board-item-label">Label</label>
          <input
            id="board-item-label"
            autoFocus={item.type === 'pdf' || !draft.displaySrc}
            value={draft.label}
            onChange={(event) => set({ label: event.target.value })}
          />
        </>
      )}
      <DialogButtons onCancel={onCancel} onSave={onSave} />
    </BoardDialogFrame>
  );
}
