import { useState } from 'react';
import { LABEL_PICKER_START } from './LabelChip';

export interface AddLabelInputProps {
  draftLabels: readonly string[];
  onAdd: (name: string, color: string) => void;
}

/** A field and a colour for one more label; names are lower-cased, and one already there is ignored. */
export function AddLabelInput({ draftLabels, onAdd }: AddLabelInputProps) {
  const [text, setText] = useState('');
  const [color, setColor] = useState(LABEL_PICKER_START);

  const add = () => {
    const name = text.trim().toLowerCase();
    if (!name || draftLabels.includes(name)) return;
    onAdd(name, color);
    setText('');
  };

  return (
    <span className="flex items-center gap-1">
      <input
        className="w-28 rounded border border-slate-700 bg-surface-2 px-2 py-0.5 text-xs text-primary"
        placeholder="Add label…"
        aria-label="Add label"
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            add();
          }
        }}
      />
      <label className="relative h-4 w-4 cursor-pointer rounded-full border border-slate-600" title="Label color" style={{ backgroundColor: color }}>
        <input type="color" className="absolute inset-0 h-full w-full cursor-pointer opacity-0" aria-label="Label color" value={color} onChange={(event) => setColor(event.target.value)} />
      </label>
      <button type="button" className="rounded px-2 py-0.5 text-xs text-secondary hover:bg-surface-2 disabled:opacity-40" disabled={text.trim() === ''} onClick={add}>
        Add
      </button>
    </span>
  );
}
