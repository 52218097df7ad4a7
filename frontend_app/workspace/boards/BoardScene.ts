import { AreaIndex } from './boardAreaIndex';
import { BoardConnection, stringDrawnBounds, stringReach, type StringShape } from './BoardConnection';
import { newBoardItemId, type BoardConnectionRecord, type BoardDocument, type BoardItemRecord } from './boardDocument';
import { rectsOverlap, type Rect } from './boardGeometry';
import { BoardImage, BoardPdf, boardItemFromJSON, type BoardItem } from './boardItems';
import { drawFarItems, drawFarStrings } from './boardFarDrawing';
import { SHADOW_MIN_ZOOM } from './boardItemDrawing';
import { BoardRegion } from './boardRegion';
import { readBoardDocument } from './readBoardDocument';

const DUPLICATE_OFFSET = 24;
/** The most items, and items with strings, a sketch draws (see `drawSketch`). */
const SKETCH_MOST_SHAPES = 200;

/** A string with its two items. */
type PlacedString = [BoardConnection, BoardItem, BoardItem];

const idPrefix = (item: BoardItem) => (item.type === 'image' ? 'img' : item.type === 'pdf' ? 'pdf' : 'card');

/** The board in memory: items in drawing order (last on top) and the strings between them. */
export class BoardScene {
  nodes: BoardItem[] = [];
  connections: BoardConnection[] = [];
  /** Items being dragged: drawn apart from the rest, which then need not be drawn again while they move. */
  floating: ReadonlySet<BoardItem> | null = null;
  /** Dropped items back in the world, still drawn apart too until the drawn world holds them again. */
  landing: ReadonlySet<BoardItem> | null = null;
  /** Told when an item's picture finishes loading, so that the engine draws it again. */
  onPictureLoaded: ((item: BoardItem) => void) | null = null;
  private byId = new Map<string, BoardItem>();

  private track(item: BoardItem) {
    this.byId.set(item.id, item);
    if (item.type !== 'card') item.onPictureLoaded = () => this.onPictureLoaded?.(item);
  }

  add<T extends BoardItem>(item: T): T {
    this.nodes.push(item);
    this.track(item);
    return item;
  }

  remove(item: BoardItem) {
    this.nodes = this.nodes.filter((node) => node !== item);
    if (this.byId.get(item.id) === item) this.byId.delete(item.id);
    this.connections = this.connections.filter((c) => c.sourceId !== item.id && c.targetId !== item.id);
  }

  duplicate(item: BoardItem): BoardItem {
    const record = { ...item.toJSON(), id: newBoardItemId(idPrefix(item)), x: item.x + DUPLICATE_OFFSET, y: item.y + DUPLICATE_OFFSET };
    const copy = boardItemFromJSON(record);
    if (copy.type !== 'card' && item.type !== 'card' && item.img) copy.img = item.img;
    return this.add(copy);
  }

  bringToFront(item: BoardItem) {
    const index = this.nodes.indexOf(item);
    if (index < 0 || index === this.nodes.length - 1) return;
    this.nodes.splice(index, 1);
    this.nodes.push(item);
  }

  /** The string between a and b (either way round) when there is one, else a new one from a to b. */
  connect(a: BoardItem, b: BoardItem, color: string, label = ''): BoardConnection {
    const existing = this.connections.find(
      (c) => (c.sourceId === a.id && c.targetId === b.id) || (c.sourceId === b.id && c.targetId === a.id),
    );
    if (existing) return existing;
    const connection = BoardConnection.fromJSON({ id: newBoardItemId('c'), sourceId: a.id, targetId: b.id, color, label });
    this.connections.push(connection);
    return connection;
  }

  removeConnection(connection: BoardConnection) {
    this.connections = this.connections.filter((c) => c !== connection);
  }

  getNode(id: string): BoardItem | undefined {
    return this.byId.get(id);
  }

  /** The string's two items, or null when either is missing (such strings are neither drawn nor hit). */
  ends(connection: BoardConnection): [BoardItem, BoardItem] | null {
    const source = this.byId.get(connection.sourceId);
    const target = this.byId.get(connection.targetId);
    return source && target ? [source, target] : null;
  }

  hitTestNode(x: number, y: number): BoardItem | null {
    for (let i = this.nodes.length - 1; i >= 0; i -= 1) {
      const node = this.nodes[i];
      if (node?.hitTest(x, y)) return node;
    }
    return null;
  }

  hitTestConnection(x: number, y: number): BoardConnection | null {
    for (let i = this.connections.length - 1; i >= 0; i -= 1) {
      const connection = this.connections[i];
      const ends = connection && this.ends(connection);
      if (connection && ends && connection.hitTest(x, y, ends[0], ends[1])) return connection;
    }
    return null;
  }

  clearSelection() {
    for (const node of this.nodes) node.selected = false;
  }

  getSelected(): BoardItem[] {
    return this.nodes.filter((node) => node.selected);
  }

  /** Adds to the selection every item whose centre lies in the rectangle (edges in, corners in any order). */
  selectInRect(x1: number, y1: number, x2: number, y2: number) {
    const left = Math.min(x1, x2);
    const right = Math.max(x1, x2);
    const top = Math.min(y1, y2);
    const bottom = Math.max(y1, y2);
    for (const node of this.nodes) {
      const cx = node.x + node.width / 2;
      const cy = node.y + node.height / 2;
      if (cx >= left && cx <= right && cy >= top && cy <= bottom) node.selected = true;
    }
  }

  deleteSelected() {
    for (const node of this.getSelected()) this.remove(node);
  }

  /** The world rectangle around every item and string, or null for an empty board. */
  contentBounds(): Rect | null {
    let bounds: Rect | null = null;
    const grow = (rect: Rect) => {
      bounds = bounds
        ? { left: Math.min(bounds.left, rect.left), top: Math.min(bounds.top, rect.top), right: Math.max(bounds.right, rect.right), bottom: Math.max(bounds.bottom, rect.bottom) }
        : { ...rect };
    };
    for (const node of this.nodes) grow(node.rect());
    for (const connection of this.connections) {
      const ends = this.ends(connection);
      if (ends) grow(connection.bounds(ends[0], ends[1]));
    }
    return bounds;
  }

  /**
   * Adds to `region` the items' frames as they stand now. Drawing a frame again draws all that
   * reaches into it, strings too: enough for a change within the items (selection, text, picture).
   */
  framesRegion(items: Iterable<BoardItem>, region = new BoardRegion()): BoardRegion {
    for (const item of items) region.addFrame(item.rect());
    return region;
  }

  /** Adds to `region` the items' frames and every string that has one of them at an end, as they stand now. */
  itemsRegion(items: Iterable<BoardItem>, region = new BoardRegion()): BoardRegion {
    const touched = new Set(items);
    this.framesRegion(touched, region);
    for (const connection of this.connections) {
      const ends = this.ends(connection);
      if (ends && (touched.has(ends[0]) || touched.has(ends[1]))) region.addString(connection.shape(ends[0], ends[1]));
    }
    return region;
  }

  /** Adds to `region` the strings as they stand now; one with an item missing draws nothing. */
  stringsRegion(connections: Iterable<BoardConnection>, region = new BoardRegion()): BoardRegion {
    for (const connection of connections) {
      const ends = this.ends(connection);
      if (ends) region.addString(connection.shape(ends[0], ends[1]));
    }
    return region;
  }

  /**
   * Items, then strings over them; with a visible rectangle, only what lies in it. Floating items
   * and their strings are left out (see `drawFloating`).
   */
  draw(ctx: CanvasRenderingContext2D, zoom: number, visible?: Rect) {
    const { items, strings } = this.settledReaching(zoom, visible);
    this.drawItemsAndStrings(ctx, zoom, items, strings);
  }

  /**
   * A `draw` for many small parts of `area`: what may reach into the area is picked once and
   * bucketed by where it lies, so a part costs what lies near it rather than a pass over the board.
   * Where a string paints is worked out for the first part that may show it, not in the pick: the
   * frame that picks then pays only for the pass.
   */
  drawerWithin(area: Rect, zoom: number): (ctx: CanvasRenderingContext2D, zoom: number, visible: Rect) => void {
    const near = this.settledWithin(zoom, area);
    const itemIndex = new AreaIndex(area);
    for (const frame of near.frames) itemIndex.add(frame);
    const stringIndex = new AreaIndex(area);
    for (const bounds of near.stringBounds) stringIndex.add(bounds);
    const reaches: ((part: Rect) => boolean)[] = [];
    const reachOf = (i: number) => (reaches[i] ??= stringReach(near.shapes[i] as StringShape, zoom));
    return (ctx, drawZoom, visible) => {
      const items = itemIndex.overlapping(visible).map((i) => near.items[i] as BoardItem);
      const strings = stringIndex.overlapping(visible).flatMap((i) => (reachOf(i)(visible) ? [near.strings[i] as PlacedString] : []));
      this.drawItemsAndStrings(ctx, drawZoom, items, strings);
    };
  }

  /** What `settledWithin` picks, less the strings that pass near `visible` without painting into it. */
  private settledReaching(zoom: number, visible?: Rect): { items: BoardItem[]; strings: PlacedString[] } {
    const near = this.settledWithin(zoom, visible);
    if (!visible) return near;
    return { items: near.items, strings: near.strings.filter((_, i) => stringReach(near.shapes[i] as StringShape, zoom)(visible)) };
  }

  /**
   * The items and strings, floating ones left out, that drawing at the zoom may paint into
   * `visible` (all without it), in drawing order; with `visible`, also the items' frames and the
   * strings' shapes and bounds, worked out once for testing parts of it after. A string is taken
   * by its bounds: whether its curve reaches in is for the caller to tell.
   */
  private settledWithin(
    zoom: number,
    visible?: Rect,
  ): { items: BoardItem[]; frames: Rect[]; strings: PlacedString[]; shapes: StringShape[]; stringBounds: Rect[] } {
    const floating = this.floating;
    const items: BoardItem[] = [];
    const frames: Rect[] = [];
    for (const node of this.nodes) {
      const frame = node.rect();
      if (floating?.has(node) || (visible && !rectsOverlap(frame, visible))) continue;
      items.push(node);
      frames.push(frame);
    }
    const strings: PlacedString[] = [];
    const shapes: StringShape[] = [];
    const stringBounds: Rect[] = [];
    for (const connection of this.connections) {
      const ends = this.ends(connection);
      if (!ends || floating?.has(ends[0]) || floating?.has(ends[1])) continue;
      if (visible) {
        const shape = connection.shape(ends[0], ends[1]);
        // Most strings lie well away from a part of the board: their bounds say so cheaply.
        const bounds = stringDrawnBounds(shape, zoom);
        if (!rectsOverlap(bounds, visible)) continue;
        shapes.push(shape);
        stringBounds.push(bounds);
      }
      strings.push([connection, ends[0], ends[1]]);
    }
    return { items, frames, strings, shapes, stringBounds };
  }

  /**
   * The floating items (those being dragged) and the landing ones, with every string that has one
   * at an end, over the rest: the rest, drawn once, is copied while they move.
   */
  drawFloating(ctx: CanvasRenderingContext2D, zoom: number) {
    const apart = (item: BoardItem) => Boolean(this.floating?.has(item) || this.landing?.has(item));
    if (!this.floating?.size && !this.landing?.size) return;
    const items = this.nodes.filter(apart);
    const strings: PlacedString[] = [];
    for (const connection of this.connections) {
      const ends = this.ends(connection);
      if (ends && (apart(ends[0]) || apart(ends[1]))) strings.push([connection, ends[0], ends[1]]);
    }
    this.drawItemsAndStrings(ctx, zoom, items, strings);
  }

  /**
   * The world as from far away whatever the zoom (frames and plain strings in batches): a quick
   * stand-in where the camera uncovers what is not drawn yet.
   */
  drawSketch(ctx: CanvasRenderingContext2D, zoom: number, visible: Rect) {
    const { items, strings } = this.settledReaching(zoom, visible);
    // A quick stand-in or none: past a few hundred shapes a sketch costs what drawing does.
    if (items.length > SKETCH_MOST_SHAPES) return;
    drawFarItems(ctx, items);
    if (items.length + strings.length <= SKETCH_MOST_SHAPES) drawFarStrings(ctx, strings, zoom);
  }

  /** From far away, items and plain strings are drawn in batches (no shadows, no text). */
  private drawItemsAndStrings(ctx: CanvasRenderingContext2D, zoom: number, items: readonly BoardItem[], strings: readonly PlacedString[]) {
    if (zoom >= SHADOW_MIN_ZOOM) {
      for (const item of items) item.draw(ctx, zoom);
      for (const [connection, source, target] of strings) connection.draw(ctx, source, target, zoom);
      return;
    }
    drawFarItems(ctx, items);
    drawFarStrings(ctx, strings.filter(([connection]) => !connection.selected), zoom);
    for (const [connection, source, target] of strings) if (connection.selected) connection.draw(ctx, source, target, zoom);
  }

  toData(): { cards: BoardItemRecord[]; connections: BoardConnectionRecord[] } {
    return { cards: this.nodes.map((node) => node.toJSON()), connections: this.connections.map((c) => c.toJSON()) };
  }

  /** Replaces everything by the document's items and strings, read safely whatever the document holds. */
  loadData(document: unknown) {
    const safe: BoardDocument = readBoardDocument(document);
    this.nodes = [];
    this.byId.clear();
    for (const record of safe.cards) this.add(boardItemFromJSON(record));
    this.connections = safe.connections.map((record) => BoardConnection.fromJSON(record));
  }

  /** Shows the display address of every picture and PDF whose `src` the map names. */
  resolveImages(addresses: ReadonlyMap<string, string> | Record<string, string>) {
    const lookup = addresses instanceof Map ? addresses : new Map(Object.entries(addresses));
    for (const node of this.nodes) {
      if (!(node instanceof BoardImage || node instanceof BoardPdf)) continue;
      const address = lookup.get(node.src);
      if (address === undefined || address === node.requestedAddress) continue;
      if (node instanceof BoardPdf) node.thumbnailSrc = address;
      node._loadImg(address);
    }
  }
}
