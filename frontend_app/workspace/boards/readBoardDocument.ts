import {
  BOARD_DOCUMENT_VERSION,
  boardCardColorNames,
  DEFAULT_MEDIA_HEIGHT,
  DEFAULT_MEDIA_WIDTH,
  MAX_ZOOM,
  MIN_ZOOM,
  newBoardItemId,
  type BoardBackground,
  type BoardCardColor,
  type BoardCardRecord,
  type BoardConnectionRecord,
  type BoardDocument,
  type BoardImageRecord,
  type BoardItemRecord,
  type BoardPdfRecord,
  type BoardView,
} from './boardDocument';

// Anything stored may have been written by another build or damaged: every field is checked,
// and whatever cannot be kept takes its default so that the board always opens and draws.

/** Positions beyond this would make the fit and the camera meaningless. */
export const COORDINATE_LIMIT = 1_000_000;
const MIN_MEDIA_SIZE = 16;
const MAX_MEDIA_SIZE = 4000;
const MAX_PAGE_COUNT = 1_000_000;

type Fields = Record<string, unknown>;

const isFields = (value: unknown): value is Fields => typeof value === 'object' && value !== null && !Array.isArray(value);
const text = (value: unknown, fallback: string): string => (typeof value === 'string' ? value : fallback);

function coordinate(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return 0;
  return Math.max(-COORDINATE_LIMIT, Math.min(COORDINATE_LIMIT, value));
}

function mediaSize(value: unknown, fallback: number): number {
  if (typeof value !== 'number' || !Number.isFinite(value) || value <= 0) return fallback;
  return Math.max(MIN_MEDIA_SIZE, Math.min(MAX_MEDIA_SIZE, value));
}

function pageCount(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value) || value < 0) return 0;
  return Math.min(MAX_PAGE_COUNT, Math.floor(value));
}

function cardColor(value: unknown): BoardCardColor {
  return boardCardColorNames.includes(value as BoardCardColor) ? (value as BoardCardColor) : 'default';
}

/** One item record with every default applied; the id is checked by the caller. */
export function readBoardItem(fields: Fields, id: string): BoardItemRecord {
  const x = coordinate(fields.x);
  const y = coordinate(fields.y);
  if (fields.type === 'image') {
    const image: BoardImageRecord = {
      type: 'image',
      id,
      x,
      y,
      src: text(fields.src, ''),
      label: text(fields.label, ''),
      width: mediaSize(fields.width, DEFAULT_MEDIA_WIDTH),
      height: mediaSize(fields.height, DEFAULT_MEDIA_HEIGHT),
    };
    return image;
  }
  if (fields.type === 'pdf') {
    const pdf: BoardPdfRecord = {
      type: 'pdf',
      id,
      x,
      y,
      src: text(fields.src, ''),
      label: text(fields.label, ''),
      width: mediaSize(fields.width, DEFAULT_MEDIA_WIDTH),
      height: mediaSize(fields.height, DEFAULT_MEDIA_HEIGHT),
      pageCount: pageCount(fields.pageCount),
    };
    const thumbnail = text(fields.thumbnailSrc, '');
    if (thumbnail) pdf.thumbnailSrc = thumbnail;
    return pdf;
  }
  const card: BoardCardRecord = {
    type: 'card',
    id,
    x,
    y,
    title: text(fields.title, 'Untitled'),
    body: text(fields.body, ''),
    color: cardColor(fields.color),
  };
  return card;
}

const prefixOf = (type: unknown): 'card' | 'img' | 'pdf' => (type === 'image' ? 'img' : type === 'pdf' ? 'pdf' : 'card');

/** A usable id: the stored one unless it is missing, not text, or already taken. */
function claimId(value: unknown, taken: Set<string>, prefix: 'card' | 'img' | 'pdf' | 'c'): string {
  let id = typeof value === 'string' && value !== '' && !taken.has(value) ? value : newBoardItemId(prefix);
  while (taken.has(id)) id = newBoardItemId(prefix);
  taken.add(id);
  return id;
}

function readItems(value: unknown): BoardItemRecord[] {
  if (!Array.isArray(value)) return [];
  const taken = new Set<string>();
  const items: BoardItemRecord[] = [];
  for (const entry of value) {
    if (!isFields(entry)) continue;
    items.push(readBoardItem(entry, claimId(entry.id, taken, prefixOf(entry.type))));
  }
  return items;
}

/** Strings keep ends that name missing items (they are not drawn); a second string between the same pair is dropped. */
function readConnections(value: unknown): BoardConnectionRecord[] {
  if (!Array.isArray(value)) return [];
  const taken = new Set<string>();
  const pairs = new Set<string>();
  const connections: BoardConnectionRecord[] = [];
  for (const entry of value) {
    if (!isFields(entry)) continue;
    const sourceId = text(entry.sourceId, '');
    const targetId = text(entry.targetId, '');
    const pair = [sourceId, targetId].sort().join('\u0000');
    if (pairs.has(pair)) continue;
    pairs.add(pair);
    connections.push({
      id: claimId(entry.id, taken, 'c'),
      sourceId,
      targetId,
      color: text(entry.color, 'red') || 'red',
      label: text(entry.label, ''),
    });
  }
  return connections;
}

function readView(value: unknown): BoardView | undefined {
  if (!isFields(value)) return undefined;
  const { panX, panY, zoom } = value;
  if (![panX, panY, zoom].every((n) => typeof n === 'number' && Number.isFinite(n))) return undefined;
  if ((zoom as number) <= 0) return undefined;
  return {
    panX: Math.max(-COORDINATE_LIMIT * MAX_ZOOM, Math.min(COORDINATE_LIMIT * MAX_ZOOM, panX as number)),
    panY: Math.max(-COORDINATE_LIMIT * MAX_ZOOM, Math.min(COORDINATE_LIMIT * MAX_ZOOM, panY as number)),
    zoom: Math.max(MIN_ZOOM, Math.min(MAX_ZOOM, zoom as number)),
  };
}

function readBackground(value: unknown): BoardBackground | undefined {
  if (!isFields(value)) return undefined;
  if (value.type === 'color' && typeof value.color === 'string' && value.color !== '') return { type: 'color', color: value.color };
  if (value.type === 'texture' && typeof value.id === 'string') return { type: 'texture', id: value.id };
  return undefined;
}

/** Any opened plaintext as a board document that is safe to draw, edit and save again. */
export function readBoardDocument(value: unknown): BoardDocument {
  const fields = isFields(value) ? value : {};
  const document: BoardDocument = {
    version: BOARD_DOCUMENT_VERSION,
    cards: readItems(fields.cards),
    connections: readConnections(fields.connections),
  };
  const view = readView(fields.view);
  if (view) document.view = view;
  const background = readBackground(fields.background);
  if (background) document.background = background;
  return document;
}
