import type { SaveExportResult } from '../saveExportFile';

export type ShowToast = (message: string, durationMs?: number) => void;

export const SAVED_TOAST_MS = 4000;

/**
 * Runs one export and tells the user how it went: a file saved through the
 * desktop dialog is confirmed with its path, a failure names the export, and
 * a cancelled dialog or a browser download shows nothing.
 */
export async function exportWithToast(
  run: () => Promise<SaveExportResult>,
  failureMessage: string,
  showToast: ShowToast,
): Promise<void> {
  try {
    const result = await run();
    if (result.status === 'saved') showToast(`Saved — ${result.path}`, SAVED_TOAST_MS);
  } catch {
    showToast(failureMessage);
  }
}
