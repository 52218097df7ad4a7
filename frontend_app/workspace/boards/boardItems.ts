import {
  CAPTION_HEIGHT,
  CARD_HEIGHT,
  CARD_WIDTH,
  type BoardCardColor,
  type BoardCardRecord,
  type BoardImageRecord,
  type BoardItemRecord,
  type BoardPdfRecord,
} from './boardDocument';
import { drawCard, drawImageItem, drawPdfItem } from './boardItemDrawing';
import type { Point, Rect } from './boardGeometry';
import { randomPinColor } from './boardPalette';
import { readBoardItem } from './readBoardDocument';

/** What every item on the board shares: position, selection, pin and geometry. */
abstract class BoardItemBase {
  abstract readonly type: BoardItemRecord['type'];
  id = '';
  x = 0;
  y = 0;
  selected = false;
  readonly pinColor = randomPinColor();

  abstract get width(): number;
  abstract get height(): number;
  abstract toJSON(): BoardItemRecord;
  abstract draw(ctx: CanvasRenderingContext2D, zoom?: number): void;

  rect(): Rect {
    return { left: this.x, top: this.y, right: this.x + this.width, bottom: this.y + this.height };
  }

  /** True for a point inside the item's rectangle, edges included. */
  hitTest(x: number, y: number): boolean {
    return x >= this.x && x <= this.x + this.width && y >= this.y && y <= this.y + this.height;
  }

  /** Where strings attach. */
  pinAnchor(): Point {
    return { x: this.x + this.width / 2, y: this.y + 5 };
  }
}

export class BoardCard extends BoardItemBase {
  readonly type = 'card';
  title = 'Untitled';
  body = '';
  color: BoardCardColor = 'default';
  /** The fitted title and wrapped body, kept until the texts change. */
  textLayout: { title: string; body: string; fittedTitle: string; lines: string[] } | null = null;

  get width() {
    return CARD_WIDTH;
  }
  get height() {
    return CARD_HEIGHT;
  }

  static fromJSON(record: Partial<BoardCardRecord>): BoardCard {
    const stored = readBoardItem({ ...record, type: 'card' }, record.id ?? '') as BoardCardRecord;
    return Object.assign(new BoardCard(), stored);
  }

  toJSON(): BoardCardRecord {
    return { type: 'card', id: this.id, x: this.x, y: this.y, title: this.title, body: this.body, color: this.color };
  }

  draw(ctx: CanvasRenderingContext2D, zoom = 1) {
    drawCard(ctx, this, zoom);
  }
}

/** Pictures and PDFs: a framed picture area with a caption strip, showing a loaded picture when there is one. */
abstract class BoardMediaItem extends BoardItemBase {
  src = '';
  label = '';
  /** The picture area's width and height; the item is `height` + the caption strip high. */
  pictureWidth = 200;
  pictureHeight = 180;
  img: HTMLImageElement | null = null;
  /** Told when a picture has arrived, so that the board is drawn again. */
  onPictureLoaded: (() => void) | null = null;
  /** The address last asked for, so that the same address is not loaded twice. */
  requestedAddress = '';
  private loadToken = 0;

  get width() {
    return this.pictureWidth;
  }
  get height() {
    return this.pictureHeight + CAPTION_HEIGHT;
  }

  /** Loads a picture; only the newest request may set it, and a failure leaves none. */
  _loadImg(address: string) {
    const token = ++this.loadToken;
    this.requestedAddress = address;
    if (!address || typeof Image === 'undefined') return;
    const img = new Image();
    if (!address.startsWith('data:')) img.crossOrigin = 'anonymous';
    img.onload = () => {
      if (token !== this.loadToken) return;
      this.img = img;
      this.onPictureLoaded?.();
    };
    img.onerror = () => {
      if (token === this.loadToken) this.img = null;
    };
    img.src = address;
  }

  /** Forgets the shown picture (and any load still running). */
  dropPicture() {
    this.loadToken += 1;
    this.requestedAddress = '';
    this.img = null;
  }
}

export class BoardImage extends BoardMediaItem {
  readonly type = 'image';

  static fromJSON(record: Partial<BoardImageRecord>): BoardImage {
    const stored = readBoardItem({ ...record, type: 'image' }, record.id ?? '') as BoardImageRecord;
    const item = new BoardImage();
    Object.assign(item, { id: stored.id, x: stored.x, y: stored.y, src: stored.src, label: stored.label });
    item.pictureWidth = stored.width;
    item.pictureHeight = stored.height;
    if (item.src && !item.src.startsWith('attachment:')) item._loadImg(item.src);
    return item;
  }

  toJSON(): BoardImageRecord {
    const { id, x, y, src, label } = this;
    return { type: 'image', id, x, y, src, label, width: this.pictureWidth, height: this.pictureHeight };
  }

  draw(ctx: CanvasRenderingContext2D, zoom = 1) {
    drawImageItem(ctx, this, zoom);
  }
}

export class BoardPdf extends BoardMediaItem {
  readonly type = 'pdf';
  thumbnailSrc = '';
  pageCount = 0;

  static fromJSON(record: Partial<BoardPdfRecord>): BoardPdf {
    const stored = readBoardItem({ ...record, type: 'pdf' }, record.id ?? '') as BoardPdfRecord;
    const item = new BoardPdf();
    Object.assign(item, { id: stored.id, x: stored.x, y: stored.y, src: stored.src, label: stored.label });
    item.pictureWidth = stored.width;
    item.pictureHeight = stored.height;
    item.thumbnailSrc = stored.thumbnailSrc ?? '';
    item.pageCount = stored.pageCount;
    if (item.thumbnailSrc) item._loadImg(item.thumbnailSrc);
    else if (item.src && !item.src.startsWith('attachment:')) item._loadImg(item.src);
    return item;
  }

  toJSON(): BoardPdfRecord {
    const { id, x, y, src, label, pageCount } = this;
    const head = { type: 'pdf' as const, id, x, y, src };
    const tail = { label, width: this.pictureWidth, height: this.pictureHeight, pageCount };
    return this.thumbnailSrc ? { ...head, thumbnailSrc: this.thumbnailSrc, ...tail } : { ...head, ...tail };
  }

  draw(ctx: CanvasRenderingContext2D, zoom = 1) {
    drawPdfItem(ctx, this, zoom);
  }
}

export type BoardItem = BoardCard | BoardImage | BoardPdf;

/** An item from a stored record: "image" and "pdf" by type, anything else a card. */
export function boardItemFromJSON(record: Partial<BoardItemRecord> & { type?: unknown }): BoardItem {
  if (record.type === 'image') return BoardImage.fromJSON(record as Partial<BoardImageRecord>);
  if (record.type === 'pdf') return BoardPdf.fromJSON(record as Partial<BoardPdfRecord>);
  return BoardCard.fromJSON(record as Partial<BoardCardRecord>);
}
