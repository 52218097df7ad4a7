import { useState } from 'react';

/** The node's notes as plain text, written into the node on "Save notes" or Ctrl+S. */
export function NotesWindow({
  initial,
  onChange,
  onSave,
  onClose,
}: {
  initial: string;
  onChange: (text: string) => void;
  onSave: () => void;
  onClose: () => void;
}) {
  const [text, setText] = useState(initial);
  return (
    <div role="dialog" aria-label="Notes" className="absolute right-4 top-4 z-20 flex w-80 flex-col gap-2 rounded-xl border border-slate-700 bg-surface-1 p-3">
      <textarea
        className="h-48 w-full resize-none rounded bg-surface-2 p-2 text-sm text-slate-100"
        autoFocus
        value={text}
        onChange={(event) => {
          setText(event.target.value);
          onChange(event.target.value);
        }}
      />
      <div className="flex justify-end gap-2 text-sm">
        <button type="button" className="rounded bg-accent px-3 py-1 text-white" onClick={onSave}>
          Save notes
        </button>
        <button type="button" className="rounded bg-surface-2 px-3 py-1 text-slate-200" onClick={onClose}>
          Close
        </button>
      </div>
    </div>
  );
}
