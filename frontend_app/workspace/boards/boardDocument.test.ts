import { describe, expect, it } from 'vitest';
import { createBoardDocument, newBoardItemId } from './boardDocument';
import { BoardCard, BoardImage, BoardPdf } from './boardItems';
import { BoardScene } from './BoardScene';
import { COORDINATE_LIMIT, readBoardDocument } from './readBoardDocument';

describe('a new board', () => {
  it('holds one root card titled with the board name', () => {
    expect(createBoardDocument('Case 7')).toEqual({
      version: 'board',
      cards: [{ type: 'card', id: 'root-card', x: 0, y: -40, title: 'Case 7', body: 'Start adding evidence…', color: 'default' }],
      connections: [],
    });
  });

  it('gives ids with a prefix, a growing counter and up to four random digits', () => {
    const first = newBoardItemId('card');
    const second = newBoardItemId('c');
    expect(first).toMatch(/^card-\d+-[0-9a-z]{0,4}$/);
    expect(second).toMatch(/^c-\d+-[0-9a-z]{0,4}$/);
    expect(Number(second.split('-')[1])).toBe(Number(first.split('-')[1]) + 1);
  });
});

describe('reading a stored board', () => {
  it.each([
    ['not an object', 'hello'],
    ['null', null],
    ['an array', [1, 2]],
    ['lists of the wrong type', { cards: 'x', connections: { a: 1 } }],
  ])('opens %s as an empty board', (_name, stored) => {
    expect(readBoardDocument(stored)).toEqual({ version: 'board', cards: [], connections: [] });
  });

  it('applies defaults and keeps what can be kept from wrong field types', () => {
    const read = readBoardDocument({
      version: 7,
      cards: [
        { id: 'a', type: 'sticky', title: 5, body: ['x'], color: 'orange', x: '10', y: null },
        { id: 'b', type: 'image', width: -3, height: 'big', src: 42 },
        { id: 'p', type: 'pdf', pageCount: 2.7, thumbnailSrc: '' },
        'not an item',
        null,
      ],
    });
    expect(read.cards).toEqual([
      { type: 'card', id: 'a', x: 0, y: 0, title: 'Untitled', body: '', color: 'default' },
      { type: 'image', id: 'b', x: 0, y: 0, src: '', label: '', width: 200, height: 180 },
      { type: 'pdf', id: 'p', x: 0, y: 0, src: '', label: '', width: 200, height: 180, pageCount: 2 },
    ]);
    expect(read.version).toBe('board');
  });

  it('holds NaN, infinite and huge coordinates to a usable range', () => {
    const read = readBoardDocument({
      cards: [
        { id: 'n', x: Number.NaN, y: Infinity },
        { id: 'h', x: 1e308, y: -1e308 },
      ],
      view: { panX: 0, panY: 0, zoom: 1e9 },
    });
    expect(read.cards.map((c) => [c.x, c.y])).toEqual([
      [0, 0],
      [COORDINATE_LIMIT, -COORDINATE_LIMIT],
    ]);
    expect(read.view?.zoom).toBe(6);
    expect(readBoardDocument({ view: { panX: Number.NaN, panY: 0, zoom: 1 } }).view).toBeUndefined();
  });

  it('gives missing and repeated ids fresh ones, so every item can be found', () => {
    const read = readBoardDocument({ cards: [{ title: 'A' }, { id: 'x' }, { id: 'x', type: 'image' }, { id: '' }] });
    const ids = read.cards.map((c) => c.id);
    expect(new Set(ids).size).toBe(4);
    expect(ids[1]).toBe('x');
    expect(ids[2]).toMatch(/^img-/);
  });

  it('keeps strings to missing items, and only the first string between a pair', () => {
    const read = readBoardDocument({
      cards: [{ id: 'a' }, { id: 'b' }],
      connections: [
        { id: 'c1', sourceId: 'a', targetId: 'b', color: 'blue' },
        { id: 'c2', sourceId: 'b', targetId: 'a', color: 'green' },
        { id: 'c3', sourceId: 'a', targetId: 'gone', color: 7, label: null },
        { sourceId: 5 },
      ],
    });
    expect(read.connections.slice(0, 2)).toEqual([
      { id: 'c1', sourceId: 'a', targetId: 'b', color: 'blue', label: '' },
      { id: 'c3', sourceId: 'a', targetId: 'gone', color: 'red', label: '' },
    ]);
    expect(read.connections[2]).toMatchObject({ sourceId: '', targetId: '', color: 'red' });
  });

  it.each([
    [{ type: 'color', color: '#123456' }, { type: 'color', color: '#123456' }],
    [{ type: 'texture', id: 'cork' }, { type: 'texture', id: 'cork' }],
    [{ type: 'color' }, undefined],
    [{ type: 'pattern', id: 'x' }, undefined],
    ['cork', undefined],
  ])('reads background %j as %j', (stored, expected) => {
    expect(readBoardDocument({ background: stored }).background).toEqual(expected);
  });
});

describe('item records', () => {
  it('writes the keys in their stored order, and a PDF without thumbnail leaves the key out', () => {
    const pdf = BoardPdf.fromJSON({ id: 'p1', src: 'attachment:9', label: 'Report', pageCount: 3 });
    expect(Object.keys(pdf.toJSON())).toEqual(['type', 'id', 'x', 'y', 'src', 'label', 'width', 'height', 'pageCount']);
    pdf.thumbnailSrc = 'data:image/jpeg;base64,AA==';
    expect(Object.keys(pdf.toJSON())).toEqual(['type', 'id', 'x', 'y', 'src', 'thumbnailSrc', 'label', 'width', 'height', 'pageCount']);
    const card = BoardCard.fromJSON({ id: 'k', title: 'T' });
    expect(Object.keys(card.toJSON())).toEqual(['type', 'id', 'x', 'y', 'title', 'body', 'color']);
  });

  it('measures cards at 240 × 160 and pictures with their caption strip, edges included', () => {
    const card = BoardCard.fromJSON({ id: 'k', x: 10, y: 20 });
    const image = BoardImage.fromJSON({ id: 'i', x: 0, y: 0, width: 100, height: 50 });
    expect([card.hitTest(10, 20), card.hitTest(250, 180), card.hitTest(250.1, 180)]).toEqual([true, true, false]);
    expect([image.hitTest(100, 82), image.hitTest(100, 82.5)]).toEqual([true, false]);
    expect(card.pinAnchor()).toEqual({ x: 130, y: 25 });
  });
});

function sceneOf(document: unknown) {
  const scene = new BoardScene();
  scene.loadData(document);
  return scene;
}

const threeCards = {
  cards: [
    { id: 'a', x: 0, y: 0 },
    { id: 'b', x: 400, y: 0 },
    { id: 'c', x: 0, y: 400 },
  ],
  connections: [],
};

describe('BoardScene', () => {
  it('connects a pair once, whichever way round, keeping the first colour', () => {
    const scene = sceneOf(threeCards);
    const [a, b] = scene.nodes;
    const first = scene.connect(a!, b!, 'blue', 'knows');
    const again = scene.connect(b!, a!, 'green');
    expect(again).toBe(first);
    expect(scene.connections).toHaveLength(1);
    expect(first.toJSON()).toMatchObject({ sourceId: 'a', targetId: 'b', color: 'blue', label: 'knows' });
  });

  it('removes an item with all its strings, and a string without its items', () => {
    const scene = sceneOf(threeCards);
    const [a, b, c] = scene.nodes;
    scene.connect(a!, b!, 'red');
    const bc = scene.connect(b!, c!, 'red');
    scene.connect(c!, a!, 'red');
    scene.removeConnection(bc);
    expect(scene.nodes).toHaveLength(3);
    scene.remove(a!);
    expect(scene.connections).toHaveLength(0);
    expect(scene.getNode('a')).toBeUndefined();
  });

  it('duplicates to the same offset twice with different ids', () => {
    const scene = sceneOf(threeCards);
    const a = scene.nodes[0]!;
    const one = scene.duplicate(a);
    const two = scene.duplicate(a);
    expect([one.x, one.y, two.x, two.y]).toEqual([24, 24, 24, 24]);
    expect(one.id).not.toBe(two.id);
    expect(scene.nodes.at(-1)).toBe(two);
  });

  it('selects by centre, whatever the corner order, adding to the selection', () => {
    for (const [x1, y1, x2, y2] of [
      [-10, -10, 130, 90],
      [130, 90, -10, -10],
    ] as const) {
      const scene = sceneOf(threeCards);
      scene.getNode('c')!.selected = true;
      scene.selectInRect(x1, y1, x2, y2);
      expect(scene.getSelected().map((n) => n.id)).toEqual(['a', 'c']);
    }
    const scene = sceneOf(threeCards);
    scene.selectInRect(0, 0, 119, 79);
    expect(scene.getSelected()).toEqual([]);
  });

  it('hits the topmost item and the later of two strings whose labels coincide', () => {
    const scene = sceneOf({
      cards: [
        { id: 'a', x: 0, y: 0 },
        { id: 'b', x: 100, y: 0 },
        { id: 'c', x: 0, y: 0 },
        { id: 'd', x: 100, y: 0 },
      ],
      connections: [
        { id: 's1', sourceId: 'a', targetId: 'b' },
        { id: 's2', sourceId: 'c', targetId: 'd' },
        { id: 'ghost', sourceId: 'a', targetId: 'missing' },
      ],
    });
    expect(scene.hitTestNode(50, 50)?.id).toBe('c');
    const mid = scene.connections[0]!.midPoint(scene.getNode('a')!, scene.getNode('b')!);
    expect(scene.hitTestConnection(mid.x, mid.y)?.id).toBe('s2');
    expect(scene.hitTestNode(1000, 1000)).toBeNull();
  });

  it('keeps strings to missing items in its data until that end is removed', () => {
    const scene = sceneOf({ cards: [{ id: 'a' }], connections: [{ id: 's', sourceId: 'a', targetId: 'gone' }] });
    expect(scene.toData().connections).toHaveLength(1);
    scene.remove(scene.getNode('a')!);
    expect(scene.toData().connections).toHaveLength(0);
  });

  it('reads unknown item types as cards titled "Untitled" and round-trips a document', () => {
    const stored = {
      cards: [
        { type: 'card', id: 'k', x: 1.5, y: 2, title: 'T', body: 'B', color: 'blue' },
        { type: 'image', id: 'i', x: 0, y: 0, src: 'attachment:a1', label: 'L', width: 200, height: 180 },
        { type: 'pdf', id: 'p', x: 0, y: 0, src: 'attachment:a2', label: '', width: 200, height: 180, pageCount: 4 },
        { type: 'map', id: 'u' },
      ],
      connections: [{ id: 's', sourceId: 'k', targetId: 'i', color: '#abcdef', label: 'saw' }],
    };
    const data = sceneOf(stored).toData();
    expect(data.cards.slice(0, 3)).toEqual(stored.cards.slice(0, 3));
    expect(data.cards[3]).toMatchObject({ type: 'card', id: 'u', title: 'Untitled' });
    expect(data.connections).toEqual(stored.connections);
  });

  it('sets a PDF thumbnail from the resolved addresses and leaves other items alone', () => {
    const scene = sceneOf({
      cards: [
        { type: 'pdf', id: 'p', src: 'attachment:a2' },
        { type: 'image', id: 'i', src: 'attachment:a1' },
      ],
    });
    scene.resolveImages({ 'attachment:a2': 'data:image/jpeg;base64,AA==' });
    expect((scene.getNode('p') as BoardPdf).thumbnailSrc).toBe('data:image/jpeg;base64,AA==');
    expect((scene.getNode('i') as BoardImage).requestedAddress).toBe('');
  });
});
