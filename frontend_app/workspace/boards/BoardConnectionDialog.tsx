import { useState } from 'react';
import type { BoardConnection } from './BoardConnection';
import { BoardDialogFrame, DialogButtons } from './BoardDialogFrame';
import { boardStringColors, isNamedStringColor, stringStroke } from './boardPalette';

export interface ConnectionDraft {
  connection: BoardConnection;
  label: string;
  color: string;
}

interface Props {
  draft: ConnectionDraft;
  onChange: (draft: ConnectionDraft) => void;
  onCancel: () => void;
  onSave: () => void;
}

/** Edits a string's tag and colour: one of the six names or any custom colour. */
export function BoardConnectionDialog({ draft, onChange, onCancel, onSave }: Props) {
  const [custom, setCustom] = useState(() => stringStroke(draft.color));
  const customChosen = !isNamedStringColor(draft.color);
  return (
    <BoardDialogFrame heading="Edit connection" onClose={onCancel}>
      <label htmlFor="board-connection-label">Tag / label</label>
      <input
        id="board-connection-label"
        autoFocus
        placeholder="e.g. connected to, evidence of…"
        value={draft.label}
        onChange={(event) => onChange({ ...draft, label: event.target.value })}
        onKeyDown={(event) => {
          if (event.key === 'Enter') onSave();
        }}
      />
      <label>Colour</label>
      <div className="board-colours">
        {boardStringColors.map(({ name, stroke }) => (
          <button
            key={name}
            type="button"
            title={name}
            aria-pressed={draft.color === name}
            className={`board-swatch${draft.color === name ? ' board-swatch--chosen' : ''}`}
            style={{ background: stroke }}
            onClick={() => onChange({ ...draft, color: name })}
          />
        ))}
        <label
          title="Custom colour"
          className={`board-swatch${customChosen ? ' board-swatch--chosen' : ''}`}
          style={{ background: customChosen ? draft.color : custom, position: 'relative', margin: 0, overflow: 'hidden' }}
        >
          <input
            type="color"
            aria-label="Custom colour"
            value={custom}
            style={{ opacity: 0, position: 'absolute', inset: 0, width: '100%', height: '100%', cursor: 'pointer' }}
            onChange={(event) => {
              setCustom(event.target.value);
              onChange({ ...draft, color: event.target.value });
            }}
          />
        </label>
      </div>
      <DialogButtons onCancel={onCancel} onSave={onSave} />
    </BoardDialogFrame>
  );
}
