export interface VaultRenameFieldProps {
  id: string;
  value: string;
  renaming: boolean;
  /** What the confirm and cancel buttons read: a card spells them out, a table row is short. */
  labels: { confirm: string; busy: string; cancel: string };
  onChange: (value: string) => void;
  onConfirm: (id: string) => void;
  onCancel: () => void;
}

/** The focused title field of a vault in rename mode: Enter confirms, Escape cancels. */
export function VaultRenameField({ id, value, renaming, labels, onChange, onConfirm, onCancel }: VaultRenameFieldProps) {
  const blank = value.trim() === '';
  return (
    <span className="flex min-w-0 flex-1 items-center gap-1">
      <input
        aria-label="New title"
        className="min-w-0 flex-1 rounded border border-slate-700 bg-surface-2 px-2 py-0.5 text-sm text-primary"
        autoFocus
        value={value}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !blank && !renaming) onConfirm(id);
          if (event.key === 'Escape') onCancel();
        }}
      />
      <button type="button" className="rounded bg-accent px-2 py-0.5 text-xs text-white disabled:opacity-40" disabled={renaming || blank} onClick={() => onConfirm(id)}>
        {renaming ? labels.busy : labels.confirm}
      </button>
      <button type="button" className="rounded px-2 py-0.5 text-xs text-secondary hover:bg-surface-2" title="Cancel" onClick={onCancel}>
        {labels.cancel}
      </button>
    </span>
  );
}
