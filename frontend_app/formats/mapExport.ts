import type { MapDocument } from '../workspace/document';
import { exportFileName } from './exportFileName';
import type { ExportFormat } from './formatTables';
import { saveExportFile, type SaveExportResult } from './saveExportFile';

export interface ExportNaming {
  /** The page's current map title. */
  pageTitle: string;
  /** The editor's version label ("v12", or "v " and a date). */
  versionLabel: string;
}

/**
 * The editor page's `onExport`: writes the document with the row's writer and
 * hands it to the save helper under the export file name.
 */
export async function exportMapDocument(
  row: ExportFormat,
  document: MapDocument,
  baseName: string,
  naming: ExportNaming,
): Promise<SaveExportResult> {
  const fileName = exportFileName(baseName, naming.pageTitle, 'vault', naming.versionLabel) + row.extension;
  const blob = await row.serialize(document.root, baseName);
  return saveExportFile(blob, fileName);
}
