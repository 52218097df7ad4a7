import { useCallback, useRef, useState } from 'react';
import type { ImportFormat, ImportFormatId } from '../formatTables';
import { readMapImport, type ImportedMap } from '../mapImport';

export type ImportErrors = Partial<Record<ImportFormatId, string>>;

export interface MapImportState {
  /** The row whose import is running, if any. */
  runningFormat: ImportFormatId | null;
  /** The last failure of each row, until that row's next import starts. */
  errors: ImportErrors;
  importFile: (row: ImportFormat, file: File) => Promise<void>;
}

function failureText(err: unknown): string {
  if (err instanceof Error) return err.message || 'Import failed';
  if (typeof err === 'string' && err) return err;
  return 'Import failed';
}

/**
 * Runs imports for the vault list: the file is read and repaired first, and
 * only a complete document is handed to `onImported`, which stores it as a
 * new vault. A file that fails to read creates nothing.
 */
export function useMapImport(onImported: (imported: ImportedMap, row: ImportFormat) => Promise<void>): MapImportState {
  const [runningFormat, setRunningFormat] = useState<ImportFormatId | null>(null);
  const [errors, setErrors] = useState<ImportErrors>({});
  const onImportedRef = useRef(onImported);
  onImportedRef.current = onImported;

  const importFile = useCallback(async (row: ImportFormat, file: File) => {
    setRunningFormat(row.id);
    setErrors(({ [row.id]: _cleared, ...rest }) => rest);
    try {
      await onImportedRef.current(await readMapImport(row, file), row);
    } catch (err) {
      setErrors((current) => ({ ...current, [row.id]: failureText(err) }));
    } finally {
      setRunningFormat(null);
    }
  }, []);

  return { runningFormat, errors, importFile };
}
