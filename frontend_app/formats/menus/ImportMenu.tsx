import { useEffect, useRef, useState } from 'react';
import { importFormats, importMenuEntries, type ImportFormat, type ImportFormatId, type ImportMenuEntry } from '../formatTables';

export interface ImportMenuProps {
  /** No session keys: nothing can be sealed, so nothing can be imported. */
  disabled: boolean;
  importing: boolean;
  onImportFile: (row: ImportFormat, file: File) => Promise<void>;
  /** The page may open the menu from elsewhere (the empty list's button). */
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

/** The vault list's "Import" button, its drop-down and one hidden chooser per reader. */
export function ImportMenu({ disabled, importing, onImportFile, open, onOpenChange }: ImportMenuProps) {
  const [ownOpen, setOwnOpen] = useState(false);
  const isOpen = open ?? ownOpen;
  const setOpen = (next: boolean) => {
    setOwnOpen(next);
    onOpenChange?.(next);
  };
  const setOpenRef = useRef(setOpen);
  setOpenRef.current = setOpen;
  const containerRef = useRef<HTMLDivElement>(null);
  const choosers = useRef<Partial<Record<ImportFormatId, HTMLInputElement | null>>>({});

  useEffect(() => {
    if (!isOpen) return;
    const closeOnOutsidePress = (event: MouseEvent) => {
      if (!containerRef.current?.contains(event.target as Node)) setOpenRef.current(false);
    };
    document.addEventListener('mousedown', closeOnOutsidePress);
    return () => document.removeEventListener('mousedown', closeOnOutsidePress);
  }, [isOpen]);

  const pick = (entry: ImportMenuEntry) => {
    choosers.current[entry.format]?.click();
    setOpen(false);
  };

  const onChosen = async (row: ImportFormat, input: HTMLInputElement) => {
    const file = input.files?.[0];
    try {
      if (file) await onImportFile(row, file);
    } finally {
      // Cleared so that choosing the same file again fires another change.
      input.value = '';
    }
  };

  return (
    <div ref={containerRef} className="relative">
      <button
        type="button"
        title="Import a vault from a file"
        data-tour="import-vault"
        disabled={disabled || importing}
        onClick={() => setOpen(!isOpen)}
        className="rounded-lg border border-border bg-surface-1 px-3 py-2 text-sm font-medium text-primary hover:bg-surface-2 disabled:cursor-not-allowed disabled:opacity-50"
      >
        {importing ? 'Importing…' : 'Import'}
      </button>
      {isOpen && (
        <div
          role="menu"
          className="absolute right-0 z-20 mt-2 min-w-[200px] overflow-hidden rounded-lg border border-border bg-surface-1 py-1 shadow-lg"
        >
          {importMenuEntries.map((entry) => (
            <button
              key={entry.label}
              type="button"
              role="menuitem"
              onClick={() => pick(entry)}
              className="flex w-full items-baseline justify-between gap-3 px-3 py-2 text-left text-sm text-primary hover:bg-surface-2"
            >
              <span className="font-medium">{entry.label}</span>
              <span className="text-xs text-muted">{entry.extension}</span>
            </button>
          ))}
        </div>
      )}
      {importFormats.map((row) => (
        <input
          key={row.id}
          ref={(input) => {
            choosers.current[row.id] = input;
          }}
          type="file"
          accept={row.accept}
          hidden
          data-import-format={row.id}
          onChange={(event) => void onChosen(row, event.currentTarget)}
        />
      ))}
    </div>
  );
}
