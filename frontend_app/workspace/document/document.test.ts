import { describe, expect, it, vi } from 'vitest';
import {
  attachmentIdOfLine,
  clampPictureSize,
  createNode,
  createRootNode,
  forEachNode,
  isAttachmentLine,
  newNodeId,
  normalizeNode,
  readDocumentIntoEditor,
  readMapDocument,
  scalePicture,
  snapshotDocument,
  urlHref,
  type MapNode,
} from './index';

function allIds(root: MapNode): string[] {
  const ids: string[] = [];
  forEachNode(root, (node) => {
    ids.push(node.id);
  });
  return ids;
}

describe('normalizeNode', () => {
  it('repairs a damaged stored tree so that it can be edited and saved', () => {
    const stored = JSON.parse(
      JSON.stringify({
        id: 'top',
        text: 5,
        notes: { bad: true },
        children: [
          { id: 'a', text: 'A', children: {}, icons: 'Star', checked: false, progress: 0 },
          { id: 'a', text: 'dup', children: [7, null, ['x'], { text: 'no id' }, { id: 'root', text: 'nested root' }] },
          'not a node',
          { id: 42, text: null, urls: null, tags: 0, attachments: '' },
        ],
      }),
    );
    const root = normalizeNode(stored as MapNode);
    expect(root).toBe(stored);
    expect(root.id).toBe('root');
    expect(root.text).toBe('5');
    expect(root.notes).toBe('');
    expect(root.children).toHaveLength(3);

    const [first, duplicate, numericId] = root.children;
    expect(first).toMatchObject({ id: 'a', children: [], icons: [], checked: false, progress: 0 });
    expect(first.startDate).toBeNull();
    expect(duplicate.id).not.toBe('a');
    expect(duplicate.children.map((c) => c.text)).toEqual(['no id', 'nested root']);
    expect(numericId).toMatchObject({ text: '', urls: [], tags: [], attachments: [], icons: [] });

    const ids = allIds(root);
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids.filter((id) => id === 'root')).toEqual(['root']);
    expect(ids.every((id) => typeof id === 'string' && id.length > 0)).toBe(true);
    // What it gives back survives a save and a reopen unchanged.
    expect(normalizeNode(JSON.parse(JSON.stringify(root)))).toEqual(root);
  });

  it('keeps present lists and present falsy values', () => {
    const node = normalizeNode({
      id: 'root',
      text: 'R',
      children: [],
      icons: [],
      urls: [{ url: 'a', label: '' }],
      checked: false,
      progress: 0,
      startDate: '',
      custom: { kept: 1 },
    } as MapNode & { custom: unknown });
    expect(node).toMatchObject({ urls: [{ url: 'a', label: '' }], checked: false, progress: 0, startDate: '' });
    expect(node.endDate).toBeNull();
    expect((node as unknown as { custom: unknown }).custom).toEqual({ kept: 1 });
  });

  it.each([undefined, null])('gives back a missing argument (%s)', (value) => {
    expect(normalizeNode(value)).toBe(value);
  });

  it('handles a chain far deeper than the call stack allows', () => {
    const root: MapNode = { id: 'root', text: 'R', children: [] };
    let tip = root;
    for (let i = 0; i < 30_000; i += 1) {
      const child = { id: `c${i}`, text: '' } as MapNode;
      tip.children = [child];
      tip = child;
    }
    normalizeNode(root);
    expect(tip.children).toEqual([]);
    expect(tip.tags).toEqual([]);
  });
});

describe('node creation', () => {
  it('gives nodes made in the same millisecond different ids', () => {
    const now = vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000);
    const ids = [newNodeId(), newNodeId(), createNode().id];
    now.mockRestore();
    expect(new Set(ids).size).toBe(3);
    for (const id of ids) expect(id).toMatch(/^n1700000000000_\d+$/);
  });

  it('lays extra members over a new node and makes the root as a new map has it', () => {
    expect(createNode({ side: 'left' })).toMatchObject({ text: '', side: 'left', tags: [], children: [] });
    const root = createRootNode();
    expect(root).toMatchObject({ id: 'root', text: 'Central Topic', checked: null, urls: [] });
    expect(root).not.toHaveProperty('tags');
  });
});

describe('reading documents', () => {
  it.each([
    ['a board', { version: 'board', cards: [] }],
    ['no version', { root: { id: 'root', text: 'X', children: [] } }],
    ['not an object', 'tree'],
  ])('opens %s as the one-node default map', (_label, plaintext) => {
    const { document, isMap } = readMapDocument(plaintext);
    expect(isMap).toBe(false);
    expect(document).toEqual({ version: 'tree', root: { id: 'root', text: 'Central Topic', children: [], collapsed: false } });
    const editor = readDocumentIntoEditor(document);
    expect(editor).toMatchObject({ pan: { x: 160, y: 300 }, zoom: 1, focusMode: false, selectedNodeId: 'root' });
    expect(editor.root.tags).toEqual([]);
  });

  it.each([
    [undefined, 1],
    [7, 3],
    [0.1, 0.3],
    ['2', 1],
    [Number.NaN, 1],
    [1.5, 1.5],
  ])('reads a stored zoom of %s as %s', (zoom, expected) => {
    const editor = readDocumentIntoEditor({ version: 'tree', root: createRootNode(), view_state: { zoom } as never });
    expect(editor.zoom).toBe(expected);
  });

  it('falls back for ids that name no node and keeps those that do', () => {
    const root = { id: 'root', text: 'R', children: [{ id: 'a', text: 'A', children: [] }] };
    const view = (selected: string, anchor: string | null) =>
      readDocumentIntoEditor({
        version: 'tree',
        root: structuredClone(root),
        view_state: { pan_x: 1, pan_y: 'x', zoom: 1, focus_mode: 1, focus_anchor_id: anchor, selected_node_id: selected } as never,
      });
    expect(view('gone', 'gone')).toMatchObject({ selectedNodeId: 'root', focusAnchorId: null, focusMode: true, pan: { x: 1, y: 300 } });
    expect(view('a', 'a')).toMatchObject({ selectedNodeId: 'a', focusAnchorId: 'a' });
  });

  it('merges stored picture sizes over the defaults and writes all three back', () => {
    const editor = readDocumentIntoEditor({ version: 'tree', root: createRootNode(), image_sizes: { M: 300 } as never });
    expect(editor.imageSizes).toEqual({ S: 64, M: 300, L: 256 });
    expect(snapshotDocument(editor).image_sizes).toEqual({ S: 64, M: 300, L: 256 });
  });

  it('takes a snapshot with the view rounded as stored', () => {
    const editor = readDocumentIntoEditor({ version: 'tree', root: createRootNode() });
    const snapshot = snapshotDocument({ ...editor, pan: { x: 10.6, y: -3.4 }, zoom: 1.23456, focusMode: true });
    expect(snapshot.version).toBe('tree');
    expect(snapshot.view_state).toEqual({
      pan_x: 11,
      pan_y: -3,
      zoom: 1.235,
      focus_mode: true,
      focus_anchor_id: null,
      selected_node_id: 'root',
    });
    expect(Object.keys(snapshot)).toEqual(['version', 'root', 'view_state', 'image_sizes']);
  });
});

describe('pictures', () => {
  it.each([
    [300, 300],
    [9999, 512],
    [10, 32],
    [100.6, 101],
    ['64', 32],
    [Number.POSITIVE_INFINITY, 32],
  ])('clamps a picture size of %s to %s', (value, expected) => {
    expect(clampPictureSize(value)).toBe(expected);
  });

  it.each([
    ['preset M with M 128', { w: 64, h: 32, size: 'M' as const }, { S: 64, M: 128, L: 256 }, { w: 128, h: 64 }],
    ['no sizes and no preset', { w: 64, h: 32 }, undefined, { w: 64, h: 32 }],
    ['preset L with L 9999', { w: 40, h: 64, size: 'L' as const }, { S: 64, M: 128, L: 9999 }, { w: 320, h: 512 }],
    ['preset without sizes uses the defaults', { w: 64, h: 64, size: 'M' as const }, undefined, { w: 128, h: 128 }],
    ['S stored as text', { w: 64, h: 64 }, { S: 'x' as unknown as number, M: 128, L: 256 }, { w: 32, h: 32 }],
  ])('scales a picture: %s', (_label, picture, sizes, expected) => {
    expect(scalePicture(picture, sizes)).toEqual(expected);
  });
});

describe('attachment-link lines', () => {
  it.each([
    ['  [Attachment: plan.pdf](attachment://abc-1)  ', 'abc-1'],
    ['[Attachment:plan.pdf](attachment://local-9)', 'local-9'],
    ['[Attachment: a](b).txt](attachment://x)', 'x'],
    ['[Attachment: plan.pdf](attachment://abc) more', undefined],
    ['[Attachment: ](attachment://)', undefined],
    ['see [Attachment: a](attachment://x)', undefined],
  ])('reads %j', (line, id) => {
    expect(attachmentIdOfLine(line)).toBe(id);
    expect(isAttachmentLine(line)).toBe(id !== undefined);
  });
});

describe('url addresses', () => {
  it.each([
    ['example.org', 'https://example.org'],
    ['HTTP://Example.org', 'HTTP://Example.org'],
    ['https://x.y/z', 'https://x.y/z'],
    ['ftp://x', 'https://ftp://x'],
  ])('opens %s as %s', (url, href) => {
    expect(urlHref(url)).toBe(href);
  });
});
