import type { MapNode } from '../../workspace/document';
import { exportFormats, importFormats, type ExportFormatId, type ImportFormatId } from '../formatTables';
import { fixtureMap } from './fixtureMap';

// What each format carries of the fixture map, shared by the round-trip tests
// in Node and in the browser.

type Field =
  | 'notes'
  | 'color'
  | 'collapsed'
  | 'side'
  | 'icons'
  | 'checked'
  | 'progress'
  | 'startDate'
  | 'endDate'
  | 'tags'
  | 'urls'
  | 'attachments';

const FIELDS: Field[] = [
  'notes',
  'color',
  'collapsed',
  'side',
  'icons',
  'checked',
  'progress',
  'startDate',
  'endDate',
  'tags',
  'urls',
  'attachments',
];

// What an imported node holds for a field its format does not carry.
const EMPTY: Record<Field, unknown> = {
  notes: '',
  color: null,
  collapsed: false,
  side: undefined,
  icons: [],
  checked: null,
  progress: null,
  startDate: null,
  endDate: null,
  tags: [],
  urls: [],
  attachments: [],
};

interface Carriage {
  reader: ImportFormatId;
  /** Fields the format neither writes nor reads. */
  lost: Field[];
  /** Blank lines between note paragraphs come back as one line break. */
  notesLoseBlankLines?: boolean;
  /** Only the first link travels, without its label. */
  firstLinkOnly?: boolean;
  /** Sides travel on the root's children only. */
  firstLevelSides?: boolean;
  /** Attachments come back as name-and-size stubs. */
  attachmentStubs?: boolean;
}

const CARRIAGE: Record<ExportFormatId, Carriage> = {
  qlstead: { reader: 'qlstead', lost: [] },
  md: {
    reader: 'md',
    lost: ['color', 'collapsed', 'side'],
    notesLoseBlankLines: true,
    attachmentStubs: true,
  },
  freemind: {
    reader: 'mm',
    lost: ['icons', 'checked', 'progress', 'startDate', 'endDate', 'tags', 'attachments'],
    notesLoseBlankLines: true,
    firstLinkOnly: true,
    firstLevelSides: true,
  },
  freeplane: {
    reader: 'mm',
    lost: ['icons', 'checked', 'progress', 'startDate', 'endDate', 'tags', 'attachments'],
    notesLoseBlankLines: true,
    firstLinkOnly: true,
  },
  wisemapping: {
    reader: 'wxml',
    lost: ['icons', 'checked', 'progress', 'startDate', 'endDate', 'tags', 'attachments'],
    firstLinkOnly: true,
    firstLevelSides: true,
  },
  xmind: {
    reader: 'xmind',
    lost: ['collapsed', 'side', 'icons', 'checked', 'progress', 'startDate', 'endDate', 'tags', 'attachments'],
    firstLinkOnly: true,
  },
};

/** The fields of one node as the format should bring them back. */
function expectedView(node: MapNode, depth: number, carriage: Carriage): Record<string, unknown> {
  const view: Record<string, unknown> = { text: node.text };
  for (const field of FIELDS) {
    let value: unknown = node[field] ?? EMPTY[field];
    if (carriage.lost.includes(field)) value = EMPTY[field];
    else if (field === 'notes' && carriage.notesLoseBlankLines) value = (node.notes ?? '').replace(/\n{2,}/g, '\n');
    else if (field === 'urls' && carriage.firstLinkOnly) value = (node.urls ?? []).slice(0, 1).map(({ url }) => ({ url, label: '' }));
    else if (field === 'side' && carriage.firstLevelSides && depth !== 1) value = undefined;
    else if (field === 'attachments' && carriage.attachmentStubs) {
      value = (node.attachments ?? []).map((file) => ({
        attachment_id: '',
        name: file.name,
        content_type: 'application/octet-stream',
        size_bytes: file.size_bytes,
        uploaded_at: '',
      }));
    }
    view[field] = value;
  }
  view.children = node.children.map((child) => expectedView(child, depth + 1, carriage));
  return view;
}

function actualView(node: MapNode): Record<string, unknown> {
  const view: Record<string, unknown> = { text: node.text };
  for (const field of FIELDS) view[field] = node[field] ?? EMPTY[field];
  view.children = node.children.map(actualView);
  return view;
}

/** The fixture map written by one export row and read back by its import row. */
async function roundTrip(formatId: ExportFormatId): Promise<MapNode> {
  const original = fixtureMap();
  const exporter = exportFormats.find((row) => row.id === formatId)!;
  const importer = importFormats.find((row) => row.id === CARRIAGE[formatId].reader)!;
  const blob = await exporter.serialize(original, original.text);
  return importer.parse(new File([blob], `map${exporter.extension}`), original.text);
}

/** The fixture's fields as the format should bring them back, and as it did. */
export async function roundTripViews(formatId: ExportFormatId): Promise<{ expected: unknown; actual: unknown; rootId: string }> {
  const imported = await roundTrip(formatId);
  return { expected: expectedView(fixtureMap(), 0, CARRIAGE[formatId]), actual: actualView(imported), rootId: imported.id };
}
