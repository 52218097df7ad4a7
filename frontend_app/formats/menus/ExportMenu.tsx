import { useEffect, useRef, type RefObject } from 'react';
import type { ExportFormat } from '../formatTables';
import type { SaveExportResult } from '../saveExportFile';
import { exportWithToast, type ShowToast } from './exportToasts';

export interface ExportMenuProps {
  exportFormats: readonly ExportFormat[];
  /** Exports the current snapshot under the export base name (the page's `onExport`). */
  onExport: (row: ExportFormat) => Promise<SaveExportResult>;
  onExportPng: () => void;
  onExportPdf: () => void;
  onClose: () => void;
  showToast: ShowToast;
  /** The toolbar button that toggles the menu; a press on it is not "elsewhere". */
  anchorRef?: RefObject<HTMLElement | null>;
  /** The editor's stylesheet places and draws the menu. */
  className?: string;
}

/** The editor's export drop-down: the table's formats, then the two pictures. */
export function ExportMenu({
  exportFormats,
  onExport,
  onExportPng,
  onExportPdf,
  onClose,
  showToast,
  anchorRef,
  className = 'mm-export-menu',
}: ExportMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

  useEffect(() => {
    const closeOnOutsidePress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (menuRef.current?.contains(target) || anchorRef?.current?.contains(target)) return;
      onCloseRef.current();
    };
    document.addEventListener('mousedown', closeOnOutsidePress);
    return () => document.removeEventListener('mousedown', closeOnOutsidePress);
  }, [anchorRef]);

  const entries: Array<{ key: string; label: string; run: () => void }> = [
    ...exportFormats.map((row) => ({
      key: row.id,
      label: row.label,
      run: () => void exportWithToast(() => onExport(row), `${row.label} export failed`, showToast),
    })),
    { key: 'png', label: 'PNG image', run: onExportPng },
    { key: 'pdf', label: 'PDF document', run: onExportPdf },
  ];

  return (
    <div ref={menuRef} role="menu" className={className}>
      {entries.map((entry) => (
        <button
          key={entry.key}
          type="button"
          role="menuitem"
          onClick={() => {
            onClose();
            entry.run();
          }}
        >
          {entry.label}
        </button>
      ))}
    </div>
  );
}
