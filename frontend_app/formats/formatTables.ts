import type { MapNode } from '../workspace/document';
import { toFreeMind, toFreePlane } from './freemind/freemindWriter';
import { parseFreeMind } from './freemind/freemindReader';
import { decodeImportText, quotedFileName } from './importText';
import { toMarkdown } from './markdown/markdownWriter';
import { parseMarkdownOutline } from './markdown/markdownReader';
import { parseNativeExport, serializeNativeExport } from './nativeExport';
import { toWiseMapping } from './wisemapping/wisemappingWriter';
import { parseWiseMapping } from './wisemapping/wisemappingReader';
import { decodeXmlText } from './xml/xmlEncoding';

export type ImportFormatId = 'qlstead' | 'md' | 'mm' | 'wxml' | 'xmind';

export interface ImportFormat {
  id: ImportFormatId;
  /** The file chooser's filter. */
  accept: string;
  /** Shown before a failure's message on the row's banner. */
  errorLabel: string;
  /** Matched, ignoring case, at the end of the file name. */
  extensions: RegExp;
  parse: (file: File, title: string) => Promise<MapNode>;
}

export interface ImportMenuEntry {
  label: string;
  extension: string;
  format: ImportFormatId;
}

export type ExportFormatId = 'qlstead' | 'md' | 'freemind' | 'freeplane' | 'wisemapping' | 'xmind';

export interface ExportFormat {
  id: ExportFormatId;
  label: string;
  extension: string;
  serialize: (root: MapNode, mapName: string) => Promise<Blob>;
}

/** Text files beyond this are no map anyone wrote; reading them would stall the page. */
export const MAX_TEXT_IMPORT_BYTES = 64 * 1024 * 1024;

function assertTextFileSize(file: File): void {
  if (file.size > MAX_TEXT_IMPORT_BYTES) throw new Error('The file is too large to import.');
}

function textReader(read: (text: string, title: string) => MapNode): ImportFormat['parse'] {
  return async (file, title) => {
    assertTextFileSize(file);
    // Refused rather than decoded with replacement marks: a picture or a file in another encoding
    // chosen by mistake would otherwise become a map of garbled nodes.
    return read(decodeImportText(new Uint8Array(await file.arrayBuffer()), quotedFileName(file.name)), title);
  };
}

function xmlReader(read: (text: string, title: string) => MapNode): ImportFormat['parse'] {
  return async (file, title) => {
    assertTextFileSize(file);
    return read(decodeXmlText(new Uint8Array(await file.arrayBuffer()), quotedFileName(file.name)), title);
  };
}

export const importFormats: readonly ImportFormat[] = [
  {
    id: 'qlstead',
    accept: '.qlstead',
    errorLabel: 'Quorrelstead import failed',
    extensions: /\.qlstead$/i,
    parse: textReader(parseNativeExport),
  },
  {
    id: 'md',
    accept: '.md',
    errorLabel: 'Import failed',
    extensions: /\.md$/i,
    parse: textReader((text, title) => parseMarkdownOutline(text, title)),
  },
  {
    id: 'mm',
    accept: '.mm',
    errorLabel: '.mm import failed',
    extensions: /\.mm$/i,
    parse: xmlReader(parseFreeMind),
  },
  {
    id: 'wxml',
    accept: '.wxml,.xml',
    errorLabel: 'WiseMapping import failed',
    extensions: /\.(?:wxml|xml)$/i,
    parse: xmlReader(parseWiseMapping),
  },
  {
    id: 'xmind',
    accept: '.xmind',
    errorLabel: 'XMind import failed',
    extensions: /\.xmind$/i,
    // The zip reader is loaded only when an XMind file is actually imported.
    parse: async (file, title) => {
      const { xmindToTree } = await import('./xmind/xmindReader');
      return xmindToTree(new Uint8Array(await file.arrayBuffer()), title, file.name);
    },
  },
];

export const importMenuEntries: readonly ImportMenuEntry[] = [
  { label: 'Quorrelstead', extension: '.qlstead', format: 'qlstead' },
  { label: 'Markdown', extension: '.md', format: 'md' },
  { label: 'FreeMind', extension: '.mm', format: 'mm' },
  { label: 'FreePlane', extension: '.mm', format: 'mm' },
  { label: 'WiseMapping', extension: '.wxml', format: 'wxml' },
  { label: 'XMind', extension: '.xmind', format: 'xmind' },
];

function textBlob(type: string, write: (root: MapNode, mapName: string) => string): ExportFormat['serialize'] {
  return async (root, mapName) => new Blob([write(root, mapName)], { type });
}

export const exportFormats: readonly ExportFormat[] = [
  {
    id: 'qlstead',
    label: 'Quorrelstead (.qlstead)',
    extension: '.qlstead',
    serialize: textBlob('application/json', (root) => serializeNativeExport(root)),
  },
  {
    id: 'md',
    label: 'Markdown (.md)',
    extension: '.md',
    serialize: textBlob('text/markdown', (root, mapName) => toMarkdown(root, mapName)),
  },
  {
    id: 'freemind',
    label: 'FreeMind (.mm)',
    extension: '.mm',
    serialize: textBlob('application/xml', (root) => toFreeMind(root)),
  },
  {
    id: 'freeplane',
    label: 'FreePlane (.mm)',
    extension: '.mm',
    serialize: textBlob('application/xml', (root) => toFreePlane(root)),
  },
  {
    id: 'wisemapping',
    label: 'WiseMapping (.wxml)',
    extension: '.wxml',
    serialize: textBlob('application/xml', (root) => toWiseMapping(root)),
  },
  {
    id: 'xmind',
    label: 'XMind (.xmind)',
    extension: '.xmind',
    serialize: async (root, mapName) => {
      const { treeToXmind } = await import('./xmind/xmindWriter');
      return treeToXmind(root, mapName);
    },
  },
];

/** The import's title: the file name without the row's extension. */
export function importTitleFromFileName(fileName: string, extensions: RegExp): string {
  return fileName.replace(extensions, '') || 'Imported vault';
}
