import { normalizeNode, type MapDocument } from '../workspace/document';
import { importTitleFromFileName, type ImportFormat } from './formatTables';
import { assertTreeBounds } from './importLimits';

export interface ImportedMap {
  title: string;
  document: MapDocument;
}

/**
 * Reads a chosen file through its row's reader into a document that is safe
 * to seal and open: nothing is created until this has succeeded whole.
 */
export async function readMapImport(row: ImportFormat, file: File): Promise<ImportedMap> {
  const title = importTitleFromFileName(file.name, row.extensions);
  const root = await row.parse(file, title);
  assertTreeBounds(root);
  // Repairs what a file can get wrong (missing lists, non-text texts,
  // duplicate ids) and gives the root its id "root".
  normalizeNode(root);
  return { title, document: { version: 'tree', root } };
}
