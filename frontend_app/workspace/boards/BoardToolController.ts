import type { BoardConnection } from './BoardConnection';
import type { BoardEngine } from './BoardEngine';
import type { Point } from './boardGeometry';
import type { BoardItem } from './boardItems';
import { SELECTION_BLUE, stringStroke } from './boardPalette';
import type { BoardScene } from './BoardScene';

export type BoardTool = 'select' | 'pan' | 'card' | 'image' | 'pdf' | 'connect';
type Interaction = 'idle' | 'dragging' | 'box-select' | 'panning' | 'connecting';

const TOOL_KEYS: Record<string, BoardTool> = { KeyV: 'select', KeyH: 'pan', KeyC: 'card', KeyI: 'image', KeyP: 'pdf', KeyE: 'connect' };
const LINE_STEP = 120;
const PIXEL_STEP = 600;
const WHEEL_STEP = 1.14;

/** The wheel's zoom multiplier: pinch (Ctrl) and pixel deltas are smooth, line deltas step by 1.14. */
export function wheelMultiplier(event: Pick<WheelEvent, 'deltaY' | 'deltaMode' | 'ctrlKey'>): number {
  if (event.ctrlKey) return Math.exp(-event.deltaY / LINE_STEP);
  if (event.deltaMode === 0) return Math.exp(-event.deltaY / PIXEL_STEP);
  if (event.deltaY === 0) return 1;
  return event.deltaY < 0 ? WHEEL_STEP : 1 / WHEEL_STEP;
}

function typingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT' || target.isContentEditable;
}

/** Turns mouse and keyboard input on the board's canvas into selection, moves, strings and requests to add items. */
export class BoardToolController {
  tool: BoardTool = 'select';
  connColor = 'red';
  onAddCard: ((x: number, y: number) => void) | null = null;
  onAddImage: ((x: number, y: number) => void) | null = null;
  onAddPdf: ((x: number, y: number) => void) | null = null;
  onContextMenu: ((screenX: number, screenY: number, item: BoardItem | null, connection: BoardConnection | null, world: Point) => void) | null = null;
  onEditNode: ((item: BoardItem) => void) | null = null;
  onEditConnection: ((connection: BoardConnection) => void) | null = null;
  onToolChange: ((tool: BoardTool) => void) | null = null;
  onChanged: (() => void) | null = null;

  private state: Interaction = 'idle';
  private last: Point = { x: 0, y: 0 };
  private dragged: { item: BoardItem; dx: number; dy: number }[] = [];
  /** Where the pointer last took the dragged items (world), while they are held (see `followPointer`). */
  private dragTo: Point | null = null;
  /** Released while the lifted items were held: they are dropped once they follow the pointer. */
  private releasedWhileHeld = false;
  private boxStart: Point | null = null;
  private boxEnd: Point | null = null;
  private source: BoardItem | null = null;
  private preview: Point | null = null;
  private spaceHeld = false;
  private readonly detach: () => void;

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly engine: BoardEngine,
    private readonly scene: BoardScene,
  ) {
    const listen = <K extends keyof HTMLElementEventMap>(type: K, handler: (event: HTMLElementEventMap[K]) => void, options?: AddEventListenerOptions) => {
      canvas.addEventListener(type, handler as EventListener, options);
      return () => canvas.removeEventListener(type, handler as EventListener, options);
    };
    const onMove = (event: MouseEvent) => this.mouseMove(event);
    const onUp = () => this.mouseUp();
    const onKeyDown = (event: KeyboardEvent) => this.keyDown(event);
    const onKeyUp = (event: KeyboardEvent) => this.keyUp(event);
    // Moves and releases are followed on the window so that a drag leaving the canvas still ends.
    window.addEventListener('mousemove', onMove);
    window.addEventListener('mouseup', onUp);
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    const stops = [
      listen('mousedown', (event) => this.mouseDown(event)),
      listen('wheel', (event) => this.wheel(event), { passive: false }),
      listen('contextmenu', (event) => this.contextMenu(event)),
      listen('dblclick', (event) => this.doubleClick(event)),
    ];
    canvas.style.touchAction = 'none';
    this.detach = () => {
      window.removeEventListener('mousemove', onMove);
      window.removeEventListener('mouseup', onUp);
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('keyup', onKeyUp);
      for (const stop of stops) stop();
    };
  }

  /** Ends the key and mouse handlers; called when the board editor closes. */
  destroy() {
    this.detach();
  }

  setTool(tool: BoardTool) {
    if (this.tool === 'connect' && tool !== 'connect') this.endConnecting();
    this.tool = tool;
    this.canvas.style.cursor = this.idleCursor(null);
    this.onToolChange?.(tool);
    this.engine.requestFrame();
  }

  private pointer(event: MouseEvent): Point {
    const box = this.canvas.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  }

  private endConnecting() {
    this.source = null;
    this.preview = null;
    if (this.state === 'connecting') this.state = 'idle';
  }

  mouseDown(event: MouseEvent) {
    // Items still landing from the last drop go into the world before this press changes the scene.
    this.engine.finishEdits();
    const screen = this.pointer(event);
    const p = this.engine.screenToWorld(screen.x, screen.y);
    this.last = screen;
    if (event.button === 1 || (event.button === 0 && (this.spaceHeld || this.tool === 'pan'))) {
      this.state = 'panning';
      this.canvas.style.cursor = 'grabbing';
      event.preventDefault();
      return;
    }
    if (event.button !== 0) return;
    // The canvas takes no focus: a dialog this press opens keeps its focused field.
    event.preventDefault();
    const item = this.scene.hitTestNode(p.x, p.y);
    if (this.tool === 'connect') {
      this.pressWhileConnecting(item, p);
    } else if (item) {
      this.lift(item, p, event.shiftKey);
    } else if (this.tool === 'card') {
      this.onAddCard?.(p.x - 120, p.y - 80);
      this.setTool('select');
    } else if (this.tool === 'image') {
      this.onAddImage?.(p.x, p.y);
      this.setTool('select');
    } else if (this.tool === 'pdf') {
      this.onAddPdf?.(p.x - 100, p.y - 116);
      this.setTool('select');
    } else {
      this.clearSelection();
      this.boxStart = screen;
      this.boxEnd = screen;
      this.state = 'box-select';
    }
    this.engine.requestFrame();
  }

  /**
   * Picks up the pressed item with the rest of the selection. They and their strings float over
   * the drawn world while they move, so the world is drawn again only where they were and where
   * items lost their selection, and that over the first frames of the drag: not the whole board,
   * nor even all of that, in the frame the user grabs a card. They follow the pointer once the
   * world under them is drawn.
   */
  private lift(item: BoardItem, p: Point, addToSelection: boolean) {
    const before = this.scene.getSelected();
    this.scene.bringToFront(item);
    if (!addToSelection && !item.selected) this.scene.clearSelection();
    item.selected = true;
    const lifted = this.scene.getSelected();
    this.dragged = lifted.map((selected) => ({ item: selected, dx: p.x - selected.x, dy: p.y - selected.y }));
    this.dragTo = null;
    this.releasedWhileHeld = false;
    this.scene.floating = new Set(lifted);
    const region = this.scene.itemsRegion(lifted);
    this.scene.framesRegion(before.filter((other) => !other.selected), region);
    this.state = 'dragging';
    this.canvas.style.cursor = 'grabbing';
    this.engine.liftFloating(region, () => this.followPointer());
  }

  /** Moves the dragged items to the pointer unless they are held, and drops them if released meanwhile. */
  private followPointer() {
    if (this.engine.floatingHeld) return;
    const to = this.dragTo;
    if (to) {
      for (const { item, dx, dy } of this.dragged) {
        item.x = to.x - dx;
        item.y = to.y - dy;
      }
      this.dragTo = null;
      // Only the floating items moved: the rest of the world, drawn once, is reused.
      this.engine.requestFrame();
    }
    if (this.releasedWhileHeld) this.drop();
  }

  /** Clears the selection, drawing again the items that lose it. */
  private clearSelection() {
    const deselected = this.scene.getSelected();
    this.scene.clearSelection();
    if (deselected.length > 0) this.engine.redrawRegion(this.scene.framesRegion(deselected));
  }

  private pressWhileConnecting(item: BoardItem | null, p: Point) {
    if (!item) {
      this.endConnecting();
    } else if (!this.source) {
      this.source = item;
      this.preview = p;
      this.state = 'connecting';
    } else if (item !== this.source) {
      const connection = this.scene.connect(this.source, item, this.connColor);
      this.engine.redrawRegion(this.scene.stringsRegion([connection]));
      this.endConnecting();
      this.onChanged?.();
    }
  }

  mouseMove(event: MouseEvent) {
    const screen = this.pointer(event);
    const p = this.engine.screenToWorld(screen.x, screen.y);
    switch (this.state) {
      case 'panning':
        this.engine.panBy(screen.x - this.last.x, screen.y - this.last.y);
        break;
      case 'dragging':
        this.dragTo = p;
        this.followPointer();
        break;
      case 'box-select':
        this.boxEnd = screen;
        this.engine.requestFrame();
        break;
      case 'connecting':
        this.preview = p;
        this.engine.requestFrame();
        break;
      case 'idle':
        if (event.target === this.canvas) this.canvas.style.cursor = this.idleCursor(this.scene.hitTestNode(p.x, p.y));
        break;
    }
    this.last = screen;
  }

  private idleCursor(itemUnder: BoardItem | null): string {
    if (this.spaceHeld || this.tool === 'pan') return 'grab';
    if (this.tool === 'connect') return itemUnder ? 'crosshair' : 'default';
    if (this.tool === 'select') return itemUnder ? 'grab' : 'default';
    return 'crosshair';
  }

  mouseUp() {
    if (this.state === 'idle') return;
    if (this.state === 'box-select' && this.boxStart && this.boxEnd) {
      const a = this.engine.screenToWorld(Math.min(this.boxStart.x, this.boxEnd.x), Math.min(this.boxStart.y, this.boxEnd.y));
      const b = this.engine.screenToWorld(Math.max(this.boxStart.x, this.boxEnd.x), Math.max(this.boxStart.y, this.boxEnd.y));
      const before = new Set(this.scene.getSelected());
      this.scene.selectInRect(a.x, a.y, b.x, b.y);
      const added = this.scene.getSelected().filter((item) => !before.has(item));
      if (added.length > 0) this.engine.redrawRegion(this.scene.framesRegion(added));
    }
    const wasDragging = this.state === 'dragging';
    if (this.state !== 'connecting') this.state = 'idle';
    this.boxStart = null;
    this.boxEnd = null;
    this.canvas.style.cursor = this.tool === 'pan' ? 'grab' : this.spaceHeld || this.source ? this.canvas.style.cursor : 'default';
    if (!wasDragging) {
      this.engine.requestFrame();
      return;
    }
    this.releasedWhileHeld = true;
    this.followPointer();
  }

  /**
   * The dragged items and their strings go back into the world where they now lie, drawn again
   * over the next frames, floating over it until then. The change is reported also after a press
   * that moved nothing: the press brought the item to the front.
   */
  private drop() {
    const dropped = this.scene.floating;
    this.dragged = [];
    this.releasedWhileHeld = false;
    if (dropped) {
      this.scene.floating = null;
      this.scene.landing = dropped;
      this.engine.dropFloating(this.scene.itemsRegion(dropped), () => {
        if (this.scene.landing === dropped) this.scene.landing = null;
        this.engine.requestFrame();
      });
    }
    this.onChanged?.();
  }

  private wheel(event: WheelEvent) {
    event.preventDefault();
    const screen = this.pointer(event);
    this.engine.zoomAt(screen.x, screen.y, wheelMultiplier(event));
  }

  private contextMenu(event: MouseEvent) {
    event.preventDefault();
    const screen = this.pointer(event);
    const p = this.engine.screenToWorld(screen.x, screen.y);
    const item = this.scene.hitTestNode(p.x, p.y);
    const connection = item ? null : this.scene.hitTestConnection(p.x, p.y);
    this.onContextMenu?.(event.clientX, event.clientY, item, connection, p);
  }

  private doubleClick(event: MouseEvent) {
    const screen = this.pointer(event);
    const p = this.engine.screenToWorld(screen.x, screen.y);
    const item = this.scene.hitTestNode(p.x, p.y);
    if (item) {
      this.onEditNode?.(item);
      return;
    }
    const connection = this.scene.hitTestConnection(p.x, p.y);
    if (connection) this.onEditConnection?.(connection);
  }

  keyDown(event: KeyboardEvent) {
    if (typingTarget(event.target)) return;
    if (event.code === 'Space') {
      this.spaceHeld = true;
      this.canvas.style.cursor = 'grab';
      event.preventDefault();
      return;
    }
    if (event.code === 'Delete' || event.code === 'Backspace') {
      const selected = this.scene.getSelected();
      if (selected.length === 0) return;
      const region = this.scene.itemsRegion(selected);
      this.scene.deleteSelected();
      this.engine.redrawRegion(region);
      this.onChanged?.();
      return;
    }
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.code === 'KeyF') {
      this.engine.fitToContent(this.scene.nodes);
    } else if (event.code === 'Escape') {
      this.endConnecting();
      this.clearSelection();
      this.setTool('select');
    } else if (TOOL_KEYS[event.code]) {
      this.setTool(TOOL_KEYS[event.code]!);
    }
  }

  private keyUp(event: KeyboardEvent) {
    if (event.code !== 'Space') return;
    this.spaceHeld = false;
    this.canvas.style.cursor = 'default';
  }

  /** The box being drawn and the string being made, in screen space. */
  drawOverlay(ctx: CanvasRenderingContext2D) {
    if (this.state === 'box-select' && this.boxStart && this.boxEnd) {
      const x = Math.min(this.boxStart.x, this.boxEnd.x);
      const y = Math.min(this.boxStart.y, this.boxEnd.y);
      const w = Math.abs(this.boxEnd.x - this.boxStart.x);
      const h = Math.abs(this.boxEnd.y - this.boxStart.y);
      ctx.save();
      ctx.fillStyle = 'rgba(96,165,250,0.07)';
      ctx.fillRect(x, y, w, h);
      ctx.setLineDash([4, 3]);
      ctx.strokeStyle = SELECTION_BLUE;
      ctx.lineWidth = 1;
      ctx.strokeRect(x, y, w, h);
      ctx.restore();
    }
    if (this.state === 'connecting' && this.source && this.preview) {
      const pin = this.source.pinAnchor();
      const from = this.engine.worldToScreen(pin.x, pin.y);
      const to = this.engine.worldToScreen(this.preview.x, this.preview.y);
      ctx.save();
      ctx.setLineDash([6, 4]);
      ctx.strokeStyle = this.connColor ? stringStroke(this.connColor) : '#ef4444';
      ctx.lineWidth = 1.5;
      ctx.globalAlpha = 0.75;
      ctx.beginPath();
      ctx.moveTo(from.x, from.y);
      ctx.lineTo(to.x, to.y);
      ctx.stroke();
      ctx.restore();
    }
  }
}
