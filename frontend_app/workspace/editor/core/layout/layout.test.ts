import { describe, expect, it } from 'vitest';
import type { MapNode } from '../../../document';
import {
  connectorPath,
  editorLayoutFunction,
  inlineEditorBox,
  LayoutCache,
  layoutTree,
  measureTextWidth,
  nodeBoxSize,
  nodeGeometry,
  nodeParts,
} from './index';

// Without a drawing context (the test environment) every character is 0.6 × size wide:
// node texts are measured at 13 (their drawn size), the root's at 15.
const textWidth = (text: string, size = 13) => text.length * size * 0.6;

let counter = 0;
function node(text: string, extra: Partial<MapNode> = {}, children: MapNode[] = []): MapNode {
  counter += 1;
  return { id: `n${counter}`, text, children, ...extra };
}
function root(children: MapNode[], extra: Partial<MapNode> = {}): MapNode {
  return { id: 'root', text: 'R', children, ...extra };
}
const attachmentLine = '[Attachment: a.pdf](attachment://f1)';

describe('node boxes', () => {
  it.each([
    ['one short line', node('Hello'), 80, 36],
    ['one long line', node('Hello world, again'), textWidth('Hello world, again') + 36, 36],
    ['two lines', node('a\nb'), 80, 56],
    ['three lines', node('a\nb\nc'), 80, 76],
    ['only attachment lines', node(`${attachmentLine}\n  ${attachmentLine} `), 80, 36],
    ['text and an attachment line', node(`Plan\n${attachmentLine}`), 80, 36],
    ['a note and three tags', node('x', { notes: ' n ', tags: ['a', 'b', 'c'] }), 80, 36 + 18 + 18],
    ['files but no note', node('x', { attachments: [{}, {}] as never }), 80, 36 + 18],
    ['a link and two urls', node('x', { link: { type: 'vault', id: 'v', label: '' }, urls: [{ url: 'a', label: '' }, { url: 'b', label: '' }] }), 120 + 36, 36 + 3 * 18],
    ['a picture at M', node('x', { image: { thumb: 'data:x', w: 64, h: 32, size: 'M' } }), 128 + 36, 36 + 64 + 6],
  ])('%s', (_label, n, w, h) => {
    expect(nodeBoxSize(n)).toMatchObject({ w, h });
  });

  it('pads the text for a checkbox, two icons and a progress pie', () => {
    const n = node('Task', { checked: false, icons: ['Star', 'NoSuchIcon'], progress: 50 });
    const parts = nodeParts(n);
    expect(parts.leftPad).toBe(22 + 42 + 38);
    const size = nodeBoxSize(n, parts);
    expect(size.w).toBe(textWidth('Task') + 36 + 102);
    const geometry = nodeGeometry({ x: 10, y: 0, ...size }, parts);
    expect(geometry.textX).toBe(10 + 120);
  });

  it('takes the caller\'s attachment count over the node\'s own list', () => {
    const n = node('x', { attachments: [{}] as never });
    expect(nodeParts(n).attachmentCount).toBe(1);
    expect(nodeParts(n, { attachmentCount: 3 }).attachmentCount).toBe(3);
    expect(nodeParts(n, { attachmentCount: 0 }).topMetaH).toBe(0);
  });

  it('places the bands inside the box from top to bottom', () => {
    const n = node('a\nb', { notes: 'n', tags: ['t'], image: { thumb: 'd', w: 10, h: 20 }, urls: [{ url: 'u', label: '' }] });
    const parts = nodeParts(n, { imageSizes: { S: 64, M: 128, L: 256 } });
    const size = nodeBoxSize(n, parts);
    const g = nodeGeometry({ x: 0, y: 100, ...size }, parts);
    expect(g).toMatchObject({
      metaCentreY: 109,
      tagTopY: 118,
      tagBottomY: 136,
      imageY: 139,
      bodyTopY: 136 + 70,
      bodyH: 56,
      centreY: 206 + 28,
      lineStartY: 234 - 10,
      footerTopY: 206 + 56,
    });
    expect(size.h).toBe(18 + 18 + 70 + 56 + 18);
  });

  it('grows the in-place editor with the draft but never below the box', () => {
    const n = node('Short');
    const parts = nodeParts(n);
    const box = { x: 0, y: 0, ...nodeBoxSize(n, parts) };
    const g = nodeGeometry(box, parts);
    expect(inlineEditorBox(box, g, 'a')).toEqual({ x: 2, y: 2, w: 76, h: 36 });
    const long = 'x'.repeat(30);
    const grown = inlineEditorBox(box, g, `${long}\n1\n2`);
    // The draft is measured at 14, a size above the field's own.
    expect(grown).toEqual({ x: 40 - (textWidth(long, 14) + 36) / 2, y: 2, w: textWidth(long, 14) + 36, h: 76 });
  });
});

describe('layoutTree', () => {
  it('centres two right children of the root on its centre line', () => {
    const a = node('A');
    const b = node('B');
    const r = root([a, b], { text: 'Central Topic' });
    const layout = layoutTree(r);
    const rootBox = layout.get('root')!;
    expect(rootBox).toMatchObject({ x: 0, y: -18, w: textWidth('Central Topic', 15) + 36, subtreeH: 80 });
    expect(layout.get(a.id)).toMatchObject({ x: rootBox.w + 40, y: -22 - 18, direction: 'right' });
    expect(layout.get(b.id)).toMatchObject({ x: rootBox.w + 40, y: 22 - 18 });
  });

  it('puts left children left of the root and their subtrees further left', () => {
    const grandchild = node('G', { side: 'right' });
    const left = node('x'.repeat(10), { side: 'left' }, [grandchild]);
    const right = node('R1');
    const layout = layoutTree(root([left, right]));
    const leftBox = layout.get(left.id)!;
    expect(leftBox.w).toBe(textWidth('x'.repeat(10)) + 36);
    expect(leftBox).toMatchObject({ x: -leftBox.w - 40, y: -18, direction: 'left' });
    expect(layout.get(grandchild.id)).toMatchObject({ x: leftBox.x - 80 - 40, direction: 'left' });
    // Each side is centred on the root's own centre line.
    expect(layout.get(right.id)!.y).toBe(-18);
  });

  it('lowers a dated node by half its badge space and adds the space to its subtree', () => {
    const dated = node('D', { startDate: '2025-03-01T09:30' });
    const plain = node('P');
    const layout = layoutTree(root([dated]));
    expect(layout.get(dated.id)).toMatchObject({ y: -18 + 17, subtreeH: 36 + 34, visualTopExtra: 34 });
    expect(layoutTree(root([plain])).get(plain.id)!.y).toBe(-18);
  });

  it('gives a folded node one entry and its own height', () => {
    const kids = Array.from({ length: 10 }, (_, i) => node(`k${i}`));
    const folded = node('F', { collapsed: true }, kids);
    const layout = layoutTree(root([folded]));
    expect(layout.size).toBe(2);
    expect(layout.get(folded.id)!.subtreeH).toBe(36);
  });

  it('uses a free position only when both coordinates are numbers, and never for the children', () => {
    const half = node('H', { customX: 500 });
    const child = node('C');
    const free = node('F', { customX: 500, customY: 600 }, [child]);
    const bad = node('B', { customX: 'x' as never, customY: 1 });
    const layout = layoutTree(root([half, free, bad]));
    const computedX = layout.get('root')!.w + 40;
    expect(layout.get(half.id)!.x).toBe(computedX);
    expect(layout.get(bad.id)!.x).toBe(computedX);
    expect(layout.get(free.id)).toMatchObject({ x: 500, y: 600 });
    const computedFreeCentre = -18 + 36 / 2 + 0; // its computed centre line
    expect(layout.get(child.id)!.x).toBe(computedX + 80 + 40);
    expect(layout.get(child.id)!.y + 18).toBe(computedFreeCentre);
  });

  it('lists every node after its descendants, the root last', () => {
    const c1 = node('c1');
    const c2 = node('c2');
    const a = node('a', {}, [c1, c2]);
    const b = node('b');
    expect([...layoutTree(root([a, b])).keys()]).toEqual([c1.id, c2.id, a.id, b.id, 'root']);
  });

  it('lays out damaged input without throwing', () => {
    const damaged = {
      id: 'root',
      text: 5,
      children: [null, 'x', { id: 'a', text: 'A', children: { bad: 1 }, tags: 'no', icons: 3, link: { id: 7 } }],
    } as unknown as MapNode;
    const layout = layoutTree(damaged);
    expect([...layout.keys()]).toEqual(['a', 'root']);
    expect(layout.get('a')!.parts).toMatchObject({ tagCount: 0, iconCount: 0, link: null });
  });

  it('lays out a chain deeper than the call stack allows', () => {
    const r = root([]);
    let tip = r;
    for (let i = 0; i < 30_000; i += 1) {
      const child = node('x');
      tip.children = [child];
      tip = child;
    }
    const layout = layoutTree(r);
    expect(layout.size).toBe(30_001);
    expect(layout.get(tip.id)!.x).toBe(30_000 * 120);
  });

  it('bounds each subtree by the highest and lowest box in it, free positions included', () => {
    const low = node('low', { customX: 900, customY: 4_000 });
    const dated = node('dated', { startDate: '2025-01-01T10:00' });
    const branch = node('branch', {}, [node('b1'), low, dated]);
    const layout = layoutTree(root([branch, node('other', { side: 'left' })]));
    const within = (id: string): string[] => {
      const ids = [id];
      for (const child of layout.get(id)!.node.children) ids.push(...within(child.id));
      return ids;
    };
    for (const [id, box] of layout) {
      const boxes = within(id).map((inside) => layout.get(inside)!);
      expect(box.subtreeTop, id).toBe(Math.min(...boxes.map((b) => b.y)));
      expect(box.subtreeBottom, id).toBe(Math.max(...boxes.map((b) => b.y + b.h)));
    }
    expect(layout.get('root')!.subtreeBottom).toBe(4_000 + 36);
    expect(layout.get(low.id)).toMatchObject({ subtreeTop: 4_000, subtreeBottom: 4_036 });
  });

  it('reuses measurements of unchanged nodes and measures replaced ones afresh', () => {
    const a = node('A');
    const b = node('B');
    const cache = new LayoutCache();
    const first = layoutTree(root([a, b]), 0, 0, undefined, cache);
    const renamed = { ...b, text: 'A much longer title' };
    const second = layoutTree(root([a, renamed]), 0, 0, undefined, cache);
    expect(second.get(a.id)!.parts).toBe(first.get(a.id)!.parts);
    expect(second.get(b.id)!.w).toBe(textWidth('A much longer title') + 36);
    expect(second).toEqual(layoutTree(root([a, renamed])));
  });

  it('measures a node in the root\'s font only while it is the top of the laid-out tree', () => {
    const top = node('Same title', {}, [node('Kid')]);
    const cache = new LayoutCache();
    const cachedLayout = (r: MapNode) => layoutTree(r, 0, 0, undefined, cache);
    const widths = [top, root([top]), top].map((r) => cachedLayout(r).get(top.id)!.w);
    expect(widths).toEqual([textWidth('Same title', 15) + 36, textWidth('Same title') + 36, textWidth('Same title', 15) + 36]);
  });
});

describe('the editor\'s layouts', () => {
  it('share measurements between every layout function of one parts function', () => {
    let measured = 0;
    const countingParts = () => (n: MapNode) => {
      measured += 1;
      return nodeParts(n);
    };
    const counting = countingParts();
    const a = node('A');
    const tree = root([a, node('B', {}, [node('B1')])]);
    editorLayoutFunction(counting)(tree);
    expect(measured).toBe(4);
    const added = root([...tree.children, node('C')]);
    expect(editorLayoutFunction(counting)(added)).toEqual(layoutTree(added));
    // Only the new root and the new node.
    expect(measured).toBe(6);
    // Another parts function (other picture sizes, say) measures everything itself.
    editorLayoutFunction(countingParts())(added);
    expect(measured).toBe(6 + 5);
  });
});

describe('text and connectors', () => {
  it('measures an empty text as nothing without a drawing context', () => {
    expect(measureTextWidth('')).toBe(0);
    expect(measureTextWidth('abc', 10)).toBe(18);
  });

  it.each([
    [[0, 0, 100, 50], 'M 0,0 C 50,0 50,50 100,50'],
    [[10.5, -3, 0, 7.25], 'M 10.5,-3 C 5.25,-3 5.25,7.25 0,7.25'],
  ])('draws connector %j', (args, path) => {
    expect(connectorPath(...(args as [number, number, number, number]))).toBe(path);
  });
});

describe('layout after edits', () => {
  it('gives the same boxes with the measurement cache as without it', async () => {
    const ops = await import('../operations');
    const { n } = await import('../operations/testTrees');
    const cache = new LayoutCache();
    const cachedLayout = (r: MapNode) => layoutTree(r, 0, 0, undefined, cache);
    let state = ops.createEditorState(
      n('root', [
        n('a', [n('a1', [n('a11'), n('a12', [n('a121')])]), n('a2')]),
        n('b', { side: 'left' }, [n('b1'), n('b2', [n('b21')])]),
        n('c', { startDate: '2025-01-01T10:00' }, [n('c1')]),
      ]),
    );
    const drag = (id: string, dx: number, dy: number) => (s: typeof state) =>
      ops.endNodeDrag(s, { draggedId: id, dropTargetId: null, dx, dy }, cachedLayout(s.root));
    const steps: Array<[string, (s: typeof state) => typeof state]> = [
      ['add a child deep on the right', (s) => ops.addChildTo(s, 'a11', undefined, cachedLayout).state],
      ['give a node dates', (s) => ops.setDates(s, 'a2', '2025-02-02T08:00', null)],
      ['fold a subtree', (s) => ops.toggleFold(s, 'a1')],
      ['add a sibling on the left', (s) => ops.addSiblingAfter(s, 'b1', cachedLayout).state],
      ['widen a parent by renaming it', (s) => ops.commitRename(ops.setRenameDraft(ops.startRename(s, 'b'), 'A much longer title than before'))],
      ['move a node elsewhere', (s) => ops.reparentNode(s, 'c', 'b1')],
      ['unfold the subtree', (s) => ops.toggleFold(s, 'a1')],
      ['undo twice', (s) => ops.undo(ops.undo(s))],
      ['drag a node inside a subtree to a free place', drag('a121', 300, -50)],
      ['grow a sibling above the subtree holding it', (s) => ops.addChildTo(s, 'a11', undefined, cachedLayout).state],
      ['drag a whole branch to a free place', drag('a1', -20, 400)],
      ['add under the free branch', (s) => ops.addChildTo(s, 'a12', undefined, cachedLayout).state],
      ['grow the branch before it', (s) => ops.addChildTo(s, 'a', undefined, cachedLayout).state],
      ['remove a node', (s) => ops.removeNode(s, 'a2')],
    ];
    cachedLayout(state.root);
    for (const [label, step] of steps) {
      state = step(state);
      const cached = cachedLayout(state.root);
      const fresh = layoutTree(state.root);
      expect([...cached.keys()], label).toEqual([...fresh.keys()]);
      for (const [id, box] of fresh) expect(cached.get(id), `${label}: ${id}`).toEqual(box);
    }
  });

  it('keeps the boxes of a side an edit did not move', async () => {
    const ops = await import('../operations');
    const { n } = await import('../operations/testTrees');
    const cache = new LayoutCache();
    const cachedLayout = (r: MapNode) => layoutTree(r, 0, 0, undefined, cache);
    const state = ops.createEditorState(n('root', [n('a', [n('a1')]), n('b', { side: 'left' }, [n('b1', [n('b11')])])]));
    const before = cachedLayout(state.root);
    const after = cachedLayout(ops.addChildTo(state, 'a1', undefined, cachedLayout).state.root);
    for (const id of ['b', 'b1', 'b11']) expect(after.get(id), id).toBe(before.get(id));
    expect(after.get('a')).not.toBe(before.get('a'));
  });
});
