// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stringReach } from './BoardConnection';
import { BoardEngine } from './BoardEngine';
import { stringControls, stringLabelPoint, stringSag } from './boardGeometry';
import { gridLinePositions } from './boardGrid';
import type { BoardItem } from './boardItems';
import { BoardScene } from './BoardScene';
import { ELLIPSIS, fitText, wrapBody } from './boardText';
import { seededRandom } from './boardTextures';
import { BoardToolController, wheelMultiplier } from './BoardToolController';

// jsdom has no 2D context: the engine runs its camera without drawing.
HTMLCanvasElement.prototype.getContext = (() => null) as never;

function makeBoard(document: unknown = { cards: [] }) {
  const host = window.document.createElement('div');
  host.getBoundingClientRect = () => ({ width: 1000, height: 800, left: 0, top: 0, right: 1000, bottom: 800, x: 0, y: 0, toJSON: () => ({}) });
  const canvas = window.document.createElement('canvas');
  host.appendChild(canvas);
  window.document.body.appendChild(host);
  const engine = new BoardEngine(canvas, false);
  const scene = new BoardScene();
  scene.loadData(document);
  const controller = new BoardToolController(canvas, engine, scene);
  return { canvas, engine, scene, controller, host };
}

function settle(engine: BoardEngine) {
  for (let i = 0; i < 5000 && engine.advance(); i += 1);
}

const mouse = (type: string, x: number, y: number, init: MouseEventInit = {}) =>
  new MouseEvent(type, { clientX: x, clientY: y, bubbles: true, button: 0, ...init });

describe('BoardEngine camera', () => {
  it('two quick line-mode wheel steps end at 1.14² with the point under the pointer kept', () => {
    const { engine } = makeBoard();
    engine.setView(100, 50, 1);
    const before = engine.screenToWorld(300, 200);
    engine.zoomAt(300, 200, wheelMultiplier({ deltaY: -3, deltaMode: 1, ctrlKey: false }));
    engine.advance();
    engine.zoomAt(300, 200, wheelMultiplier({ deltaY: -3, deltaMode: 1, ctrlKey: false }));
    settle(engine);
    expect(engine.camera.zoom).toBeCloseTo(1.14 ** 2, 10);
    const after = engine.screenToWorld(300, 200);
    expect(after.x).toBeCloseTo(before.x, 6);
    expect(after.y).toBeCloseTo(before.y, 6);
  });

  it('keeps the zoom within 0.08..6 on the wheel and the fly-to, and fits no closer than 2', () => {
    const { engine, scene } = makeBoard({ cards: [{ id: 'a', x: 0, y: 0 }] });
    for (let i = 0; i < 40; i += 1) engine.zoomAt(10, 10, 3);
    for (let i = 0; i < 200; i += 1) {
      engine.advance();
      expect(engine.camera.zoom).toBeLessThanOrEqual(6);
    }
    settle(engine);
    expect(engine.camera.zoom).toBe(6);
    engine.fitToContent(scene.nodes);
    for (let i = 0; i < 400 && engine.advance(); i += 1) expect(engine.camera.zoom).toBeGreaterThanOrEqual(0.08);
    expect(engine.camera.zoom).toBe(2);
    for (let i = 0; i < 40; i += 1) engine.zoomAt(10, 10, 0.1);
    settle(engine);
    expect(engine.camera.zoom).toBe(0.08);
  });

  it('fits the bounds centred with the margin, and does nothing for an empty board', () => {
    const { engine, scene } = makeBoard({
      cards: [
        { id: 'a', x: 0, y: 0 },
        { id: 'b', type: 'image', x: 2000, y: 1000, width: 200, height: 168 },
      ],
    });
    engine.fitToContent([], 80, true);
    expect(engine.camera).toEqual({ x: 0, y: 0, zoom: 1 });
    engine.fitToContent(scene.nodes, 80, true);
    const zoom = Math.min(840 / 2200, 640 / 1200);
    expect(engine.camera.zoom).toBeCloseTo(zoom, 10);
    expect(engine.camera.x).toBeCloseTo(500 - 1100 * zoom, 6);
    expect(engine.camera.y).toBeCloseTo(400 - 600 * zoom, 6);
  });

  it('places grid lines from one cell before the edge to one past the end', () => {
    expect(gridLinePositions(-30, 40, 100)).toEqual([-30, 10, 50, 90, 130]);
    expect(gridLinePositions(Number.NaN, 40, 100)).toEqual([]);
  });
});

describe('BoardToolController', () => {
  let board: ReturnType<typeof makeBoard>;
  beforeEach(() => {
    board = makeBoard({
      cards: [
        { id: 'a', x: 0, y: 0 },
        { id: 'b', x: 300, y: 0 },
        { id: 'c', x: 600, y: 0 },
      ],
    });
  });
  afterEach(() => {
    board.controller.destroy();
    board.engine.destroy();
    board.host.remove();
  });

  it('drags all selected items together and reports the change', () => {
    const { canvas, scene, controller } = board;
    const changed = vi.fn();
    controller.onChanged = changed;
    scene.selectInRect(-1000, -1000, 2000, 2000);
    canvas.dispatchEvent(mouse('mousedown', 350, 50));
    window.dispatchEvent(mouse('mousemove', 360, 70));
    window.dispatchEvent(mouse('mouseup', 360, 70));
    expect(scene.nodes.map((n) => [n.id, n.x, n.y])).toEqual([
      ['a', 10, 20],
      ['c', 610, 20],
      ['b', 310, 20],
    ]);
    expect(changed).toHaveBeenCalledOnce();
  });

  it('while dragging, draws the dragged items and their strings apart and leaves the rest of the world as drawn', () => {
    const { canvas, scene, engine } = board;
    scene.connect(scene.getNode('a') as BoardItem, scene.getNode('b') as BoardItem, 'red');
    scene.connect(scene.getNode('a') as BoardItem, scene.getNode('c') as BoardItem, 'blue');
    const drawnItems: string[] = [];
    const drawnStrings: string[] = [];
    for (const node of scene.nodes) vi.spyOn(node, 'draw').mockImplementation(() => drawnItems.push(node.id));
    for (const string of scene.connections) vi.spyOn(string, 'draw').mockImplementation(() => drawnStrings.push(`${string.sourceId}-${string.targetId}`));
    const drawn = (draw: () => void) => {
      drawnItems.length = 0;
      drawnStrings.length = 0;
      draw();
      return [[...drawnItems].sort(), [...drawnStrings].sort()];
    };
    const ctx = {} as CanvasRenderingContext2D;
    const invalidate = vi.spyOn(engine, 'invalidate');
    const redrawRegion = vi.spyOn(engine, 'redrawRegion');
    const lift = vi.spyOn(engine, 'liftFloating');
    // The drawn world takes the dropped card back over frames: here, when the test says so.
    let landed = () => {};
    const drop = vi.spyOn(engine, 'dropFloating').mockImplementation((_, done) => (landed = done));
    // Just above the card b where it stands (300, 0) and inside it where it is dropped (700, 400), and a place far from both.
    const touched = (spy: typeof lift) => {
      const region = spy.mock.calls[0]?.[0];
      const at = (left: number, top: number) => region?.touches({ left, top, right: left + 10, bottom: top + 10 }, 1);
      return { before: at(450, -50), after: at(930, 550), far: at(2000, 2000) };
    };
    canvas.dispatchEvent(mouse('mousedown', 350, 50));
    window.dispatchEvent(mouse('mousemove', 360, 70));
    window.dispatchEvent(mouse('mousemove', 750, 450));
    // The press drew the world again only where the card was; the moves only ask for frames.
    expect(invalidate).not.toHaveBeenCalled();
    expect(lift).toHaveBeenCalledOnce();
    expect(touched(lift)).toEqual({ before: true, after: false, far: false });
    expect(drawn(() => scene.draw(ctx, 1))).toEqual([['a', 'c'], ['a-c']]);
    expect(drawn(() => scene.drawFloating(ctx, 1))).toEqual([['b'], ['a-b']]);
    window.dispatchEvent(mouse('mouseup', 750, 450));
    // The release puts the card back where it now lies, and no more; until the drawn world holds
    // it again it is also drawn over the world, where it lies.
    expect(drop).toHaveBeenCalledOnce();
    expect(touched(drop)).toEqual({ before: false, after: true, far: false });
    expect(drawn(() => scene.draw(ctx, 1))).toEqual([['a', 'b', 'c'], ['a-b', 'a-c']]);
    expect(drawn(() => scene.drawFloating(ctx, 1))).toEqual([['b'], ['a-b']]);
    landed();
    expect(drawn(() => scene.drawFloating(ctx, 1))).toEqual([[], []]);
    expect(invalidate).not.toHaveBeenCalled();
    expect(redrawRegion).not.toHaveBeenCalled();
  });

  it('holds lifted items until the world under them is drawn, then follows the pointer and drops them if released meanwhile', () => {
    const { canvas, scene, engine, controller } = board;
    const changed = vi.fn();
    controller.onChanged = changed;
    let held = false;
    let ready = () => {};
    vi.spyOn(engine, 'floatingHeld', 'get').mockImplementation(() => held);
    vi.spyOn(engine, 'liftFloating').mockImplementation((_, done) => {
      held = true;
      ready = () => {
        held = false;
        done();
      };
    });
    const drop = vi.spyOn(engine, 'dropFloating');
    const b = scene.getNode('b') as BoardItem;
    canvas.dispatchEvent(mouse('mousedown', 350, 50));
    window.dispatchEvent(mouse('mousemove', 360, 70));
    window.dispatchEvent(mouse('mousemove', 380, 90));
    window.dispatchEvent(mouse('mouseup', 380, 90));
    // Held: not moved, not dropped, nothing reported yet.
    expect([b.x, b.y]).toEqual([300, 0]);
    expect(drop).not.toHaveBeenCalled();
    expect(changed).not.toHaveBeenCalled();
    ready();
    expect([b.x, b.y]).toEqual([330, 40]);
    expect(drop).toHaveBeenCalledOnce();
    expect(changed).toHaveBeenCalledOnce();
    expect(scene.floating).toBeNull();
  });

  it('puts dropped items back into the world before a press that comes at once', () => {
    const { canvas, scene, engine } = board;
    const lift = vi.spyOn(engine, 'liftFloating');
    const drop = vi.spyOn(engine, 'dropFloating');
    canvas.dispatchEvent(mouse('mousedown', 350, 50));
    window.dispatchEvent(mouse('mousemove', 360, 70));
    window.dispatchEvent(mouse('mouseup', 360, 70));
    canvas.dispatchEvent(mouse('mousedown', 650, 50));
    // b went back into the world, then c was lifted.
    expect(drop).toHaveBeenCalledOnce();
    expect(lift).toHaveBeenCalledTimes(2);
    expect(scene.landing).toBeNull();
    expect([...(scene.floating ?? [])].map((item) => item.id)).toEqual(['c']);
    window.dispatchEvent(mouse('mouseup', 650, 50));
  });

  it('adds to the selection with Shift and replaces it without', () => {
    const { canvas, scene } = board;
    canvas.dispatchEvent(mouse('mousedown', 50, 50));
    window.dispatchEvent(mouse('mouseup', 50, 50));
    canvas.dispatchEvent(mouse('mousedown', 350, 50, { shiftKey: true }));
    window.dispatchEvent(mouse('mouseup', 350, 50));
    expect(scene.getSelected().map((n) => n.id).sort()).toEqual(['a', 'b']);
    canvas.dispatchEvent(mouse('mousedown', 650, 50));
    window.dispatchEvent(mouse('mouseup', 650, 50));
    expect(scene.getSelected().map((n) => n.id)).toEqual(['c']);
  });

  it('box-selects from either corner', () => {
    const { canvas, scene } = board;
    canvas.dispatchEvent(mouse('mousedown', 560, 300));
    window.dispatchEvent(mouse('mousemove', 200, -10));
    window.dispatchEvent(mouse('mouseup', 200, -10));
    expect(scene.getSelected().map((n) => n.id)).toEqual(['b']);
  });

  it('makes one string between two items with the connect tool and its colour', () => {
    const { canvas, scene, controller } = board;
    const changed = vi.fn();
    controller.onChanged = changed;
    controller.setTool('connect');
    controller.connColor = 'purple';
    canvas.dispatchEvent(mouse('mousedown', 50, 50));
    canvas.dispatchEvent(mouse('mousedown', 50, 60));
    canvas.dispatchEvent(mouse('mousedown', 650, 50));
    expect(scene.connections.map((c) => c.toJSON())).toEqual([expect.objectContaining({ sourceId: 'a', targetId: 'c', color: 'purple' })]);
    expect(changed).toHaveBeenCalledOnce();
  });

  it('deletes the selection on Delete, but not while typing in a field', () => {
    const { scene } = board;
    const field = window.document.createElement('input');
    window.document.body.appendChild(field);
    scene.getNode('a')!.selected = true;
    field.dispatchEvent(new KeyboardEvent('keydown', { code: 'Delete', bubbles: true }));
    expect(scene.nodes).toHaveLength(3);
    window.dispatchEvent(new KeyboardEvent('keydown', { code: 'Delete' }));
    expect(scene.nodes.map((n) => n.id)).toEqual(['b', 'c']);
    field.remove();
  });

  it('asks for new items at the click point and returns to the select tool', () => {
    const { canvas, controller } = board;
    const card = vi.fn();
    const pdf = vi.fn();
    controller.onAddCard = card;
    controller.onAddPdf = pdf;
    window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyC' }));
    canvas.dispatchEvent(mouse('mousedown', 500, 500));
    window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyP' }));
    canvas.dispatchEvent(mouse('mousedown', 500, 500));
    expect(card).toHaveBeenCalledWith(380, 420);
    expect(pdf).toHaveBeenCalledWith(400, 384);
    expect(controller.tool).toBe('select');
  });

  it('stops listening to keys once destroyed', () => {
    const { controller } = board;
    controller.destroy();
    window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyH' }));
    expect(controller.tool).toBe('select');
  });
});

describe('string geometry', () => {
  it('sags more the longer the string, up to 55, and points the arrow into the target pin', () => {
    const a = { x: 0, y: 0 };
    expect(stringSag(a, { x: 100, y: 0 })).toBeCloseTo(18);
    expect(stringSag(a, { x: 1000, y: 0 })).toBe(55);
    expect(stringLabelPoint(a, { x: 100, y: 0 }).y).toBeCloseTo(0.55 * 18);
    const [, c2] = stringControls(a, { x: 100, y: 0 });
    expect(c2).toEqual({ x: 75, y: 18 });
  });
});

describe('what a string reaches, for drawing a tile', () => {
  // Cards 240 wide, so the pins are at (120, 5) and beyond; a long diagonal string and a long
  // vertical one, at zoom 1.
  const scene = new BoardScene();
  scene.loadData({
    cards: [
      { id: 'a', type: 'card', x: 0, y: 0 },
      { id: 'b', type: 'card', x: 6000, y: 3000 },
      { id: 'c', type: 'card', x: 0, y: 3000 },
    ],
    connections: [
      { id: 'diagonal', sourceId: 'a', targetId: 'b' },
      { id: 'vertical', sourceId: 'a', targetId: 'c', label: 'the long way round by the harbour wall' },
    ],
  });
  const rect = (left: number, top: number, right: number, bottom: number) => ({ left, top, right, bottom });
  const reaches = (id: string, visible: ReturnType<typeof rect>, selected = false) => {
    const connection = scene.connections.find((c) => c.id === id);
    if (!connection) throw new Error(id);
    connection.selected = selected;
    const [source, target] = scene.ends(connection) ?? [];
    return source && target ? stringReach(connection.shape(source, target), 1)(visible) : null;
  };

  it.each([
    ['the middle of the diagonal curve', 'diagonal', rect(3050, 1500, 3200, 1600), false, true],
    ['inside its rectangle but far from the curve', 'diagonal', rect(5000, 200, 5100, 300), false, false],
    ['the same place when the string is selected (its halo spreads)', 'diagonal', rect(5000, 200, 5100, 300), true, true],
    ['just beside the target pin, where the round end and arrow head reach', 'diagonal', rect(6122, 2990, 6200, 3100), false, true],
    ['beside the vertical curve, where only its wide label reaches', 'vertical', rect(300, 1500, 350, 1600), false, true],
    ['beside the vertical curve, beyond its label', 'vertical', rect(300, 600, 350, 700), false, false],
  ] as const)('%s', (_, id, visible, selected, expected) => {
    expect(reaches(id, visible, selected)).toBe(expected);
  });
});

describe('text fitting', () => {
  const measurer = { measureText: (text: string) => ({ width: text.length * 10 }) as TextMetrics };

  it.each([
    ['short', 100, 'short'],
    ['a long title here', 100, 'a long ti' + ELLIPSIS],
    ['abc', 5, ELLIPSIS],
  ])('fits %j into %d as %j', (text, width, fitted) => {
    expect(fitText(measurer, text, width)).toBe(fitted);
  });

  it('wraps at spaces and line breaks, stops at six lines without an ellipsis, and keeps a long word whole', () => {
    const body = Array.from({ length: 8 }, (_, i) => `line${i} word`).join('\n');
    const lines = wrapBody(measurer, body, 100);
    expect(lines).toHaveLength(6);
    expect(lines[5]).toBe('line5 word');
    expect(wrapBody(measurer, 'a\nb', 100)).toEqual(['a b']);
    expect(wrapBody(measurer, 'x supercalifragilistic y', 100)).toEqual(['x', 'supercalifragilistic', 'y']);
  });
});

describe('textures', () => {
  it('draws the same random sequence for a seed on every load', () => {
    const one = seededRandom(101);
    const two = seededRandom(101);
    const first = [one(), one(), one()];
    expect([two(), two(), two()]).toEqual(first);
    expect(first.every((n) => n >= 0 && n < 1)).toBe(true);
    expect(seededRandom(0)()).toBeCloseTo(1013904223 / 2 ** 32, 12);
  });
});
