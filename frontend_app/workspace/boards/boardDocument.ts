/** The stored form of an evidence board: items, strings, the last camera and the background. */

export const BOARD_DOCUMENT_VERSION = 'board';

export const CARD_WIDTH = 240;
export const CARD_HEIGHT = 160;
/** The caption strip under a picture or PDF's picture area. */
export const CAPTION_HEIGHT = 32;
export const DEFAULT_MEDIA_WIDTH = 200;
export const DEFAULT_MEDIA_HEIGHT = 180;

export const MIN_ZOOM = 0.08;
export const MAX_ZOOM = 6;

export const boardCardColorNames = ['default', 'red', 'yellow', 'blue', 'green', 'purple'] as const;
export type BoardCardColor = (typeof boardCardColorNames)[number];

export const boardTextureIds = ['cork', 'cork-dark', 'chalkboard', 'aged-paper', 'blueprint'] as const;

export interface BoardCardRecord {
  type: 'card';
  id: string;
  x: number;
  y: number;
  title: string;
  body: string;
  color: BoardCardColor;
}

export interface BoardImageRecord {
  type: 'image';
  id: string;
  x: number;
  y: number;
  src: string;
  label: string;
  width: number;
  height: number;
}

export interface BoardPdfRecord {
  type: 'pdf';
  id: string;
  x: number;
  y: number;
  src: string;
  /** Left out when empty. */
  thumbnailSrc?: string;
  label: string;
  width: number;
  height: number;
  pageCount: number;
}

export type BoardItemRecord = BoardCardRecord | BoardImageRecord | BoardPdfRecord;

export interface BoardConnectionRecord {
  id: string;
  sourceId: string;
  targetId: string;
  color: string;
  label: string;
}

export interface BoardView {
  panX: number;
  panY: number;
  zoom: number;
}

export type BoardBackground = { type: 'color'; color: string } | { type: 'texture'; id: string };

export interface BoardDocument {
  version: typeof BOARD_DOCUMENT_VERSION;
  cards: BoardItemRecord[];
  connections: BoardConnectionRecord[];
  view?: BoardView;
  background?: BoardBackground;
}

export const ROOT_CARD_ID = 'root-card';
export const NEW_BOARD_BODY = 'Start adding evidence…';

/** A new evidence board: one card titled with the board's name. */
export function createBoardDocument(title: string): BoardDocument {
  return {
    version: BOARD_DOCUMENT_VERSION,
    cards: [{ type: 'card', id: ROOT_CARD_ID, x: 0, y: -40, title, body: NEW_BOARD_BODY, color: 'default' }],
    connections: [],
  };
}

let idCounter = 0;

/** A new item or string id: prefix, a per-load counter and four random base-36 digits. */
export function newBoardItemId(prefix: 'card' | 'img' | 'pdf' | 'c'): string {
  idCounter += 1;
  return `${prefix}-${idCounter}-${Math.random().toString(36).slice(2, 6)}`;
}
