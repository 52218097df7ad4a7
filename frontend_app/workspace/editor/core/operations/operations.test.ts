import { describe, expect, it, vi } from 'vitest';
import { ROOT_ID, type MapNode, type NodeAttachmentRef } from '../../../document';
import { layoutTree } from '../layout';
import { findNode } from '../tree';
import {
  addCheckbox,
  addChildTo,
  addSiblingAfter,
  addUrl,
  autoAlignSubtree,
  cancelRename,
  commitNotes,
  commitRename,
  createEditorState,
  cycleProgress,
  cycleSelectionCheckboxes,
  cycleSelectionProgress,
  duplicateFailureMessage,
  duplicateSubtree,
  endNodeDrag,
  insertDuplicate,
  moveAmongSiblings,
  prepareDuplicate,
  redo,
  removeCheckbox,
  removeNode,
  removeSelection,
  removeUrl,
  reparentNode,
  revealNode,
  resetAllPositions,
  resetPosition,
  resetSelectionPositions,
  selectAndRename,
  setDates,
  setMultiSelection,
  setNodeColour,
  setProgress,
  setRenameDraft,
  setSelectionColour,
  setTags,
  setVaultLink,
  startRename,
  toggleCheckbox,
  typeIntoRename,
  toggleFold,
  toggleFoldSelection,
  toggleIcon,
  toggleSelectionIcon,
  undo,
  type DuplicateHost,
  type EditorState,
} from './index';
import { n, shape } from './testTrees';

const layout = (root: MapNode) => layoutTree(root);

function fixture(): MapNode {
  return n(ROOT_ID, [
    n('a', [n('a1', { checked: true }), n('a2', { checked: false, progress: 30 })]),
    n('b', { side: 'left', customX: 5, customY: 6 }),
    n('c', { icons: ['Star'], urls: [{ url: 'x.org', label: '' }] }),
  ]);
}

function editor(root = fixture(), selected = ROOT_ID, multi: string[] = []): EditorState {
  return setMultiSelection({ ...createEditorState(root), selectedId: selected }, multi);
}

const node = (state: EditorState, id: string) => findNode(state.root, id)?.node;

type Row = [
  label: string,
  run: (state: EditorState) => EditorState,
  expectation: (after: EditorState) => void,
  start?: EditorState,
];

const rows: Row[] = [
  ['addChildTo the root goes right and opens the right side', (s) => addChildTo({ ...s, rootFolds: { left: false, right: true } }, ROOT_ID, undefined, layout).state, (s) => {
    expect(shape(s.root)).toMatch(/^root\(a\(a1 a2\) <b c n\d+_\d+\)$/);
    expect(s.root.children[3].side).toBeUndefined();
    expect(s.rootFolds.right).toBe(false);
  }],
  ['addChildTo the root on the left stores the side', (s) => addChildTo(s, ROOT_ID, 'left', layout).state, (s) => {
    expect(s.root.children[3].side).toBe('left');
  }],
  ['addChildTo a folded node unfolds it', (s) => addChildTo(s, 'a', 'left', layout).state, (s) => {
    expect(node(s, 'a')!.collapsed).toBe(false);
    expect(node(s, 'a')!.children[1]).not.toHaveProperty('side');
  }, editor(n(ROOT_ID, [n('a', { collapsed: true }, [n('a1')])]))],
  ['addSiblingAfter a left child stays on the left, right after it', (s) => addSiblingAfter(s, 'b', layout).state, (s) => {
    expect(s.root.children[2].side).toBe('left');
    expect(shape(s.root)).toMatch(/^root\(a\(a1 a2\) <b <n\d+_\d+ c\)$/);
  }],
  ['removeNode selects the parent', (s) => removeNode(s, 'a1'), (s) => {
    expect(shape(s.root)).toBe('root(a(a2) <b c)');
    expect(s.selectedId).toBe('a');
  }],
  ['removeSelection with a node and its own child', (s) => removeSelection(s), (s) => {
    expect(shape(s.root)).toBe('root(<b c)');
    expect(s.selectedId).toBe(ROOT_ID);
    expect(s.multiSelection).toEqual([]);
  }, editor(fixture(), 'a1', ['a'])],
  ['removeSelection of a node then its child selects the last removed parent', (s) => removeSelection(s), (s) => {
    expect(shape(s.root)).toBe('root(a(a2) <b)');
    expect(s.selectedId).toBe(ROOT_ID);
  }, editor(fixture(), 'c', ['a1'])],
  ['toggleFold folds a node with children', (s) => toggleFold(s, 'a'), (s) => expect(node(s, 'a')!.collapsed).toBe(true)],
  ['revealNode unfolds what hides the node, its side of the root included, in one step', (s) => revealNode(s, 'a1'), (s) => {
    expect([node(s, 'a')!.collapsed, s.rootFolds]).toEqual([false, { left: true, right: false }]);
    expect(node(undo(s), 'a')!.collapsed).toBe(true);
  }, { ...editor(n(ROOT_ID, [n('a', { collapsed: true }, [n('a1')]), n('b', { side: 'left' }, [n('b1')])])), rootFolds: { left: true, right: true } }],
  ['toggleFoldSelection skips leaves', (s) => toggleFoldSelection(s), (s) => {
    expect(shape(s.root)).toBe('root(a+(a1 a2) <b c)');
  }, editor(fixture(), 'c', ['a'])],
  ['setNodeColour', (s) => setNodeColour(s, 'c', '#ef4444'), (s) => expect(node(s, 'c')!.color).toBe('#ef4444')],
  ['setSelectionColour colours every selected node', (s) => setSelectionColour(s, '#10b981'), (s) => {
    expect([node(s, 'a')!.color, node(s, 'b')!.color, node(s, 'c')!.color]).toEqual(['#10b981', '#10b981', undefined]);
  }, editor(fixture(), 'b', ['a'])],
  ['toggleCheckbox gives a node without one an unticked box', (s) => toggleCheckbox(s, 'c'), (s) => expect(node(s, 'c')!.checked).toBe(false)],
  ['addCheckbox and removeCheckbox', (s) => removeCheckbox(addCheckbox(s, 'c'), 'a1'), (s) => {
    expect([node(s, 'c')!.checked, node(s, 'a1')!.checked]).toEqual([false, null]);
  }],
  ['cycleSelectionCheckboxes steps each from its own value', (s) => cycleSelectionCheckboxes(s), (s) => {
    expect([node(s, 'a1')!.checked, node(s, 'a2')!.checked, node(s, 'c')!.checked]).toEqual([false, true, false]);
  }, editor(fixture(), 'c', ['a1', 'a2'])],
  ['setProgress', (s) => setProgress(s, 'c', 75), (s) => expect(node(s, 'c')!.progress).toBe(75)],
  ['cycleSelectionProgress', (s) => cycleSelectionProgress(s), (s) => {
    expect([node(s, 'a2')!.progress, node(s, 'c')!.progress]).toEqual([0, 0]);
  }, editor(fixture(), 'c', ['a2'])],
  ['toggleIcon removes a present icon and appends an absent one', (s) => toggleIcon(toggleIcon(s, 'c', 'Star'), 'c', 'Flag'), (s) => {
    expect(node(s, 'c')!.icons).toEqual(['Flag']);
  }],
  ['toggleSelectionIcon with null empties every list', (s) => toggleSelectionIcon(s, null), (s) => {
    expect([node(s, 'c')!.icons, node(s, 'a')!.icons]).toEqual([[], []]);
  }, editor(fixture(), 'c', ['a'])],
  ['setDates', (s) => setDates(s, 'a', null, '2025-03-01T09:30'), (s) => {
    expect(node(s, 'a')).toMatchObject({ startDate: null, endDate: '2025-03-01T09:30' });
  }],
  ['addUrl and removeUrl', (s) => removeUrl(addUrl(s, 'c', { url: 'y.org', label: 'Y' }), 'c', 0), (s) => {
    expect(node(s, 'c')!.urls).toEqual([{ url: 'y.org', label: 'Y' }]);
  }],
  ['setVaultLink', (s) => setVaultLink(s, 'a', { id: 'v9', title: 'Plans' }), (s) => {
    expect(node(s, 'a')!.link).toEqual({ type: 'vault', id: 'v9', label: 'Plans' });
  }],
  ['setTags', (s) => setTags(s, 'a', ['x', 'y']), (s) => expect(node(s, 'a')!.tags).toEqual(['x', 'y'])],
  ['commitNotes', (s) => commitNotes(s, '# Note', 'a'), (s) => expect(node(s, 'a')!.notes).toBe('# Note')],
  ['moveAmongSiblings down', (s) => moveAmongSiblings(s, 'a1', 'down'), (s) => expect(shape(s.root)).toBe('root(a(a2 a1) <b c)')],
  ['moveAmongSiblings up among root children swaps across sides', (s) => moveAmongSiblings(s, 'b', 'up'), (s) => {
    expect(shape(s.root)).toBe('root(<b a(a1 a2) c)');
  }],
  ['reparentNode appends, unfolds, drops the free position and keeps the side', (s) => reparentNode(s, 'b', 'a'), (s) => {
    expect(shape(s.root)).toBe('root(a(a1 a2 <b) c)');
    expect(node(s, 'b')).not.toHaveProperty('customX');
    expect(s.selectedId).toBe('b');
  }],
  ['resetPosition removes the members', (s) => resetPosition(s, 'b'), (s) => {
    expect(Object.keys(node(s, 'b')!)).not.toContain('customY');
  }],
  ['resetAllPositions', (s) => resetAllPositions(s), (s) => {
    expect(JSON.stringify(s.root)).not.toMatch(/custom/);
  }, editor(n(ROOT_ID, [n('a', { customX: 1, customY: 2 }, [n('a1', { customX: 3, customY: 4 })])]))],
  ['autoAlignSubtree touches only that subtree', (s) => autoAlignSubtree(s, 'a'), (s) => {
    expect(node(s, 'a1')).not.toHaveProperty('customX');
    expect(node(s, 'b')).toMatchObject({ customX: 5, customY: 6 });
  }, editor(n(ROOT_ID, [n('a', [n('a1', { customX: 3, customY: 4 })]), n('b', { customX: 5, customY: 6 })]))],
  ['resetSelectionPositions keeps descendants in place', (s) => resetSelectionPositions(s), (s) => {
    expect(node(s, 'a')).not.toHaveProperty('customX');
    expect(node(s, 'a1')).toMatchObject({ customX: 3 });
  }, editor(n(ROOT_ID, [n('a', { customX: 1, customY: 2 }, [n('a1', { customX: 3, customY: 4 })])]), 'a')],
];

describe('document operations', () => {
  it.each(rows)('%s, with undo and redo', (_label, run, expectation, start = editor()) => {
    const before = JSON.stringify(start.root);
    const after = run(start);
    expectation(after);
    expect(after.changed).toBe(true);
    expect(JSON.stringify(start.root)).toBe(before);

    // Rows made of several operations take as many steps back.
    const steps = after.history.index - start.history.index;
    let undone = after;
    for (let i = 0; i < steps; i += 1) undone = undo(undone);
    expect(undone.root).toBe(start.root);
    let redone = undone;
    for (let i = 0; i < steps; i += 1) redone = redo(redone);
    expect(redone.root).toBe(after.root);
  });

  it.each<[string, (state: EditorState) => EditorState, EditorState?]>([
    ['removing the root', (s) => removeNode(s, ROOT_ID)],
    ['removing a missing node', (s) => removeNode(s, 'zz')],
    ['removing a selection that is only the root', (s) => removeSelection(s), editor(fixture(), ROOT_ID, [ROOT_ID])],
    ['folding a leaf', (s) => toggleFold(s, 'c')],
    ['revealing a node that is drawn', (s) => revealNode(s, 'a1')],
    ['revealing a missing node', (s) => revealNode(s, 'zz')],
    ['colouring a missing node', (s) => setNodeColour(s, 'zz', '#000000')],
    ['moving the first sibling up', (s) => moveAmongSiblings(s, 'a1', 'up')],
    ['moving the last sibling down', (s) => moveAmongSiblings(s, 'a2', 'down')],
    ['moving the root', (s) => moveAmongSiblings(s, ROOT_ID, 'down')],
    ['reparenting into its own subtree', (s) => reparentNode(s, 'a', 'a1')],
    ['reparenting onto itself', (s) => reparentNode(s, 'a', 'a')],
    ['reparenting onto a missing node', (s) => reparentNode(s, 'a1', 'zz')],
    ['adding a sibling to the root', (s) => addSiblingAfter(s, ROOT_ID, layout).state],
    ['adding a child to a missing node', (s) => addChildTo(s, 'zz', undefined, layout).state],
    ['removing a url from a node without urls', (s) => removeUrl(s, 'a', 0)],
    ['writing an unchanged note', (s) => commitNotes(s, '', 'a')],
    ['undo with nothing to undo', (s) => undo(s)],
    ['redo with nothing to redo', (s) => redo(s)],
    ['dropping a node onto its own child', (s) => endNodeDrag(s, { draggedId: 'a', dropTargetId: 'a1', dx: 30, dy: 3 }, layout(s.root))],
  ])('refuses %s and leaves tree, selection and history as they were', (_label, run, start = editor(fixture(), 'a')) => {
    expect(run(start)).toBe(start);
  });

  it('shares unchanged subtrees between history entries', () => {
    const start = editor();
    const after = setNodeColour(start, 'a1', '#ef4444');
    expect(after.root.children[1]).toBe(start.root.children[1]);
    expect(after.root.children[0].children[1]).toBe(start.root.children[0].children[1]);
    expect(after.history.entries[0]).toBe(start.root);
  });

  it('keeps 50 snapshots: 49 undos reach the oldest kept and a commit drops the redo branch', () => {
    let state = editor();
    for (let i = 0; i < 60; i += 1) state = setProgress(state, 'c', i);
    expect(state.history.entries).toHaveLength(50);
    for (let i = 0; i < 49; i += 1) state = undo(state);
    expect(node(state, 'c')!.progress).toBe(10);
    expect(undo(state)).toBe(state);

    for (let i = 0; i < 47; i += 1) state = redo(state);
    state = setProgress(state, 'c', 99);
    expect(redo(state)).toBe(state);
    expect(node(undo(state), 'c')!.progress).toBe(57);
  });

  it('steps a checkbox and the progress pie through their cycles', () => {
    let state = editor();
    const ticks: unknown[] = [];
    for (let i = 0; i < 4; i += 1) {
      state = toggleCheckbox(state, 'c');
      ticks.push(node(state, 'c')!.checked);
    }
    expect(ticks).toEqual([false, true, false, true]);

    const steps: unknown[] = [];
    for (let i = 0; i < 7; i += 1) {
      state = cycleProgress(state, 'c');
      steps.push(node(state, 'c')!.progress);
    }
    expect(steps).toEqual([0, 25, 50, 75, 100, null, 0]);
    expect(node(cycleProgress(state, 'a2'), 'a2')!.progress).toBe(0);
  });
});

describe('placing new nodes beside freely placed parents', () => {
  it.each<[string, 'left' | undefined]>([
    ['right', undefined],
    ['left', 'left'],
  ])('on the %s side', (_label, side) => {
    const parent = n('p', { side: side ?? 'right', customX: side ? -400 : 400, customY: 100 });
    let state = editor(n(ROOT_ID, [parent]));
    const first = addChildTo(state, 'p', undefined, layout);
    const firstBox = layout(first.state.root).get(first.added!.id)!;
    const parentBox = layout(first.state.root).get('p')!;
    expect(firstBox.y).toBe(Math.round(100 + (36 - 36) / 2));
    expect(firstBox.x).toBe(side ? parentBox.x - firstBox.w - 40 : parentBox.x + parentBox.w + 40);

    state = first.state;
    const second = addChildTo(state, 'p', undefined, layout);
    const secondBox = layout(second.state.root).get(second.added!.id)!;
    expect(secondBox.y).toBe(firstBox.y + firstBox.h + 8);
    if (side) expect(secondBox.x + secondBox.w).toBe(firstBox.x + firstBox.w);
    else expect(secondBox.x).toBe(firstBox.x);
  });

  it('leaves new nodes without a free position when nothing near is freely placed', () => {
    const { added, state } = addChildTo(editor(), 'a', undefined, layout);
    expect(node(state, added!.id)).not.toHaveProperty('customX');
  });
});

describe('renaming', () => {
  const withPicture = n('pic', { text: 'P', image: { thumb: 'data:x', w: 4, h: 4 } });
  const withFiles = n('files', { text: 'F', attachments: [{ attachment_id: 'f1' } as NodeAttachmentRef] });
  const parent = n('parent', { text: 'Parent' }, [n('kid')]);
  const leaf = n('leaf', { text: 'Leaf' });
  const blankParent = n('blank', { text: '  ' }, [n('kid2')]);
  const blankLeaf = n('new', { text: '' });
  const tree = () => n(ROOT_ID, [withPicture, withFiles, parent, leaf, blankParent, blankLeaf]);

  it.each<[string, string, 'commit' | 'cancel', string | null]>([
    ['a cleared leaf is removed by Enter', 'leaf', 'commit', null],
    ['a cleared parent keeps its text on Enter', 'parent', 'commit', 'Parent'],
    ['a cleared node with a picture keeps its text', 'pic', 'commit', 'P'],
    ['a cleared node with files keeps its text', 'files', 'commit', 'F'],
    ['a just-added node is removed by Escape', 'new', 'cancel', null],
    ['a blank parent survives Escape', 'blank', 'cancel', '  '],
    ['the root keeps its old text on an empty commit', ROOT_ID, 'commit', ROOT_ID],
    ['a titled leaf survives Escape', 'leaf', 'cancel', 'Leaf'],
  ])('%s', (_label, id, action, text) => {
    let state = startRename(editor(tree(), id), id);
    state = setRenameDraft(state, '   ');
    state = action === 'commit' ? commitRename(state) : cancelRename(state);
    expect(state.rename).toBeNull();
    expect(node(state, id)?.text ?? null).toBe(text);
    if (text === null) expect(state.selectedId).toBe(ROOT_ID);
  });

  it('commits the trimmed draft and renames the node just added', () => {
    const { state, added } = addChildTo(editor(), 'a', undefined, layout);
    let renaming = selectAndRename(state, added!.id);
    expect(renaming).toMatchObject({ selectedId: added!.id, rename: { id: added!.id, draft: '' } });
    renaming = commitRename(setRenameDraft(renaming, '  Plan\nB  '));
    expect(node(renaming, added!.id)!.text).toBe('Plan\nB');
  });

  it('applies keys typed before the name field is there as the field would, in order', () => {
    const keys: Array<[string, boolean]> = [['P', true], ['l', false], ['😀', false], ['x', false], ['Backspace', false], ['Backspace', false], ['a', false], ['Enter', true], ['n', false], ['Enter', false]];
    let state = startRename(editor(tree(), 'leaf'), 'leaf');
    const drafts: string[] = [];
    for (const [key, shift] of keys) {
      state = typeIntoRename(state, key, shift);
      drafts.push(state.rename?.draft ?? '(closed)');
    }
    expect(drafts).toEqual(['LeafP', 'LeafPl', 'LeafPl😀', 'LeafPl😀x', 'LeafPl😀', 'LeafPl', 'LeafPla', 'LeafPla\n', 'LeafPla\nn', '(closed)']);
    expect(node(state, 'leaf')!.text).toBe('LeafPla\nn');
    expect(typeIntoRename(state, 'q', false)).toBe(state);
  });
});

describe('node drags', () => {
  it('moves the dragged node and the multi-selection by the offset from their boxes', () => {
    const state = editor(fixture(), 'a', ['c']);
    const boxes = layout(state.root);
    const moved = endNodeDrag(state, { draggedId: 'a', dropTargetId: null, dx: 12.5, dy: -4 }, boxes);
    expect(node(moved, 'a')).toMatchObject({ customX: boxes.get('a')!.x + 12.5, customY: boxes.get('a')!.y - 4 });
    expect(node(moved, 'c')).toMatchObject({ customX: boxes.get('c')!.x + 12.5 });
  });

  it('reparents onto a drop target only while at most one node is multi-selected', () => {
    const single = endNodeDrag(editor(fixture(), 'c'), { draggedId: 'c', dropTargetId: 'a1', dx: 0, dy: 0 }, layout(fixture()));
    expect(shape(single.root)).toBe('root(a(a1(c) a2) <b)');
    const multi = editor(fixture(), 'c', ['c', 'b']);
    const moved = endNodeDrag(multi, { draggedId: 'c', dropTargetId: 'a1', dx: 1, dy: 1 }, layout(multi.root));
    expect(shape(moved.root)).toBe(shape(multi.root));
  });
});

describe('duplicateSubtree', () => {
  const picture = { thumb: 'data:x', w: 4, h: 4, attachment_id: 'svc-1' };
  const files: NodeAttachmentRef[] = [
    { attachment_id: 'svc-1', preview_attachment_id: 'p1', name: 'a.png', content_type: 'image/png', size_bytes: 1, preview_content_type: null, uploaded_at: 't' },
    { attachment_id: 'local-1', preview_attachment_id: null, name: 'b.txt', content_type: 'text/plain', size_bytes: 1, preview_content_type: null, uploaded_at: 't', inline_data_base64: 'eA==' },
  ];
  const source = () =>
    n(ROOT_ID, [
      n('s', { text: 'S\n[Attachment: a.png](attachment://svc-1)', notes: 'see [b](attachment://local-1)\n![a](attachment://svc-1)', image: picture, attachments: files, customX: 9, customY: 9 }, [n('s1')]),
      n('t'),
    ]);

  it('copies with fresh ids and new file ids, and inserts the copy after its source', async () => {
    const copier = vi.fn(async (ref: NodeAttachmentRef, nodeId: string) => ({ ...ref, attachment_id: `copy-of-${ref.attachment_id}-${nodeId}`, preview_attachment_id: null }));
    const state = editor(source());
    const prepared = await prepareDuplicate(state.root, 's', copier);
    expect(prepared!.failed).toBe(0);
    const after = insertDuplicate(state, 's', prepared!.copy);
    const copy = after.root.children[1];
    expect(after.selectedId).toBe(copy.id);
    expect(copy.id).not.toBe('s');
    expect(copy.children[0].id).not.toBe('s1');
    expect(copy).toMatchObject({ customX: 9, customY: 9 });
    const [serviceCopy, localCopy] = copy.attachments!;
    expect(serviceCopy.attachment_id).toBe(`copy-of-svc-1-${copy.id}`);
    expect(localCopy.attachment_id).toMatch(/^local-[0-9a-f-]{36}$/);
    expect(localCopy.inline_data_base64).toBe('eA==');
    expect(copy.image!.attachment_id).toBe(serviceCopy.attachment_id);
    expect(copy.text).toBe(`S\n[Attachment: a.png](attachment://${serviceCopy.attachment_id})`);
    expect(copy.notes).toBe(`see [b](attachment://${localCopy.attachment_id})\n![a](attachment://${serviceCopy.attachment_id})`);
    expect(after.root.children[0]).toBe(state.root.children[0]);
  });

  it('drops a file that could not be copied, with its picture id and lines, and counts it', async () => {
    const prepared = await prepareDuplicate(source(), 's', async () => null);
    const copy = prepared!.copy;
    expect(prepared!.failed).toBe(1);
    expect(duplicateFailureMessage(prepared!.failed)).toBe('1 file could not be copied to the duplicate');
    expect(duplicateFailureMessage(2)).toBe('2 files could not be copied to the duplicate');
    expect(copy.attachments!.map((f) => f.name)).toEqual(['b.txt']);
    expect(copy.image!.attachment_id).toBeNull();
    expect(copy.text).toBe('S');
    expect(copy.notes).toMatch(/^see \[b\]\(attachment:\/\/local-/);
  });

  function host(start: EditorState, copyAttachment: DuplicateHost['copyAttachment']) {
    let state = start;
    const events: string[] = [];
    const duplicateHost: DuplicateHost = {
      current: () => state,
      apply: (change) => {
        state = change(state);
      },
      copyAttachment,
      setCopying: (copying) => events.push(copying ? 'busy' : 'idle'),
      showToast: (text) => events.push(`toast: ${text}`),
    };
    return { duplicateHost, events, state: () => state };
  }

  it('inserts next to the source where it stands after the wait, after one toast for the failed copies', async () => {
    let release!: () => void;
    const copying = new Promise<void>((resolve) => {
      release = resolve;
    });
    const editorHost = host(editor(source()), async () => {
      await copying;
      throw new Error('copy refused');
    });
    const running = duplicateSubtree('s', editorHost.duplicateHost);
    expect(editorHost.events).toEqual(['busy']);
    // Another edit commits while the file is being copied.
    editorHost.duplicateHost.apply((s) => moveAmongSiblings(s, 's', 'down'));
    release();
    await running;

    const after = editorHost.state();
    expect(editorHost.events).toEqual(['busy', 'idle', 'toast: 1 file could not be copied to the duplicate']);
    expect(after.root.children.map((child) => child.id)).toEqual(['t', 's', after.selectedId]);
    expect(after.root.children[2].image!.attachment_id).toBeNull();
    expect(undo(after).root.children.map((child) => child.id)).toEqual(['t', 's']);
  });

  it('copies a subtree without files without a busy badge or a toast', async () => {
    const editorHost = host(editor(fixture()), async () => null);
    await duplicateSubtree('a', editorHost.duplicateHost);
    expect(editorHost.events).toEqual([]);
    expect(shape(editorHost.state().root)).toMatch(/^root\(a\(a1 a2\) n\d+_\d+\(n\d+_\d+ n\d+_\d+\) <b c\)$/);
    const start = editor(fixture());
    const refused = host(start, async () => null);
    await duplicateSubtree(ROOT_ID, refused.duplicateHost);
    expect(refused.state()).toBe(start);
  });

  it('drops the copy when the source went away during the copies', async () => {
    const state = editor(source());
    const prepared = await prepareDuplicate(state.root, 's', async (ref) => ref);
    const removed = removeNode(state, 's');
    expect(insertDuplicate(removed, 's', prepared!.copy)).toBe(removed);
    expect(await prepareDuplicate(state.root, ROOT_ID, async (ref) => ref)).toBeUndefined();
  });
});
