import { describe, expect, it } from 'vitest';
import { normalizeNode, ROOT_ID } from '../../document';
import { layoutTree } from '../core/layout';
import { n } from '../core/operations/testTrees';
import { resolveEditorKey, splitToast, type EditorKeyContext, type EditorKeyEvent } from './editorKeys';
import { spatialNeighbour } from './spatialNavigation';

const plain: EditorKeyContext = {
  inTextField: false,
  notesOpen: false,
  renaming: false,
  iconPickerOpen: false,
  colourPickerOpen: false,
  selectedIsRoot: false,
  focusMode: false,
  published: false,
};
const key = (k: string, mods: Partial<EditorKeyEvent> = {}): EditorKeyEvent => ({
  key: k,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  altKey: false,
  ...mods,
});

describe('editor keys', () => {
  it.each([
    [key('Tab'), plain, 'addChild', 'Tab — Add child'],
    [key('Tab', { shiftKey: true }), { ...plain, selectedIsRoot: true }, 'addLeftChild', '⇧Tab — Add left child'],
    [key('Tab', { shiftKey: true }), plain, 'addChild', 'Tab — Add child'],
    [key('Insert'), plain, 'addChild', 'Ins — Add child'],
    [key('Enter'), plain, 'addSibling', 'Enter — Add sibling'],
    [key('Backspace'), plain, 'remove', 'Del — Delete node'],
    [key('k', { altKey: true, code: 'KeyK' }), plain, 'addImage', 'Alt+K — Add image'],
    [key('F2'), plain, 'rename', 'F2 — Rename'],
    [key('F3'), plain, 'openNotes', 'F3 — Notes'],
    [key('K', { metaKey: true }), plain, 'vaultLink', undefined],
    [key('e', { ctrlKey: true }), plain, 'editNotes', 'Ctrl+E — Edit notes'],
    [key('F4'), plain, 'colourPicker', 'F4 — Colour'],
    [key('F5'), plain, 'toggleFocus', 'F5 — Focus on'],
    [key('F', { shiftKey: true }), { ...plain, focusMode: true }, 'toggleFocus', 'F — Focus off'],
    [key('F1'), plain, 'shortcuts', 'F1 — Shortcuts'],
    [key('F6'), plain, 'attachFiles', 'F6 — Attach encrypted file'],
    [key('F7'), plain, 'vaultFiles', 'F7 — Vault files'],
    [key('F8', { shiftKey: true }), plain, 'publishTab', '⇧F8 — Publish'],
    [key('F8', { shiftKey: true }), { ...plain, published: true }, 'republish', '⇧F8 — Republishing'],
    [key('F8'), plain, 'sharesTab', 'F8 — Share exports'],
    [key('Escape'), plain, 'escape', undefined],
    [key('z', { ctrlKey: true }), plain, 'undo', 'Undo'],
    [key('F10'), plain, 'redo', 'Redo'],
    [key('Z', { ctrlKey: true, shiftKey: true }), plain, 'redo', 'Redo'],
    [key(' '), plain, 'toggleFold', 'Space — Fold / Unfold'],
    [key('Home'), plain, 'selectRoot', 'Home — Root'],
    [key('C', { shiftKey: true }), plain, 'checkbox', 'C — Checkbox'],
    [key('p'), plain, 'progress', 'P — Progress'],
    [key('i'), plain, 'iconPicker', 'I — Icons'],
    [key('d'), plain, 'dates', 'D — Dates'],
    [key('u'), plain, 'url', 'U — URL'],
    [key('r'), plain, 'resetPosition', 'R — Reset pos'],
    [key('R', { ctrlKey: true, shiftKey: true }), plain, 'resetAllPositions', 'Reset all positions'],
    [key('t'), plain, 'labels', 'T — Labels'],
    [key('a'), { ...plain, selectedIsRoot: true }, 'autoAlign', 'A — Auto-align all'],
    [key('a'), plain, 'autoAlign', 'A — Auto-align subtree'],
    [key('f', { ctrlKey: true }), plain, 'search', undefined],
    [key('ArrowLeft', { altKey: true }), plain, 'navigateLeft', undefined],
    [key('+'), plain, 'zoomIn', undefined],
    [key('s', { metaKey: true }), plain, 'save', 'Ctrl+S — Save'],
    [key('s', { ctrlKey: true }), { ...plain, notesOpen: true }, 'commitNotes', 'Notes saved'],
    [key('Enter', { ctrlKey: true }), { ...plain, notesOpen: true }, 'commitNotes', 'Notes saved'],
    [key('S', { ctrlKey: true }), { ...plain, inTextField: true }, 'save', undefined],
    [key('Escape'), { ...plain, renaming: true }, 'cancelRename', undefined],
    [key('a'), { ...plain, renaming: true }, 'typeIntoRename', undefined],
    [key('A', { shiftKey: true }), { ...plain, renaming: true }, 'typeIntoRename', undefined],
    [key(' '), { ...plain, renaming: true }, 'typeIntoRename', undefined],
    [key('é', { altKey: true }), { ...plain, renaming: true }, 'typeIntoRename', undefined],
    [key('😀'), { ...plain, renaming: true }, 'typeIntoRename', undefined],
    [key('Backspace'), { ...plain, renaming: true }, 'typeIntoRename', undefined],
    [key('Enter', { shiftKey: true }), { ...plain, renaming: true }, 'typeIntoRename', undefined],
    [key('Tab'), { ...plain, renaming: true }, 'renameThenAddChild', 'Tab — Add child'],
    [key('Tab', { shiftKey: true }), { ...plain, renaming: true }, 'renameThenAddChild', 'Tab — Add child'],
    [key('Tab', { shiftKey: true }), { ...plain, renaming: true, selectedIsRoot: true }, 'renameThenAddLeftChild', '⇧Tab — Add left child'],
    [key('Escape'), { ...plain, colourPickerOpen: true }, 'closeColourPicker', undefined],
  ])('%o in %o does %s', (event, context, action, toast) => {
    const result = resolveEditorKey(event, context);
    expect(result?.action).toBe(action);
    expect(result?.toast).toBe(toast);
    expect(result?.preventDefault).toBe(event.key !== 'Escape');
  });

  it.each([
    ['Ctrl+Enter adds nothing', key('Enter', { ctrlKey: true }), plain],
    ['Ctrl+C is not the checkbox', key('c', { ctrlKey: true }), plain],
    ['Cmd+Z does not undo', key('z', { metaKey: true }), plain],
    ['letters in a text field are the field’s', key('a'), { ...plain, inTextField: true }],
    ['F3 with the notes window open', key('F3'), { ...plain, notesOpen: true }],
    ['Tab while the icon picker is open', key('Tab'), { ...plain, iconPickerOpen: true }],
    ['F2 while renaming', key('F2'), { ...plain, renaming: true }],
    ['Shift alone while renaming', key('Shift', { shiftKey: true }), { ...plain, renaming: true }],
    ['Ctrl+Z while renaming', key('z', { ctrlKey: true }), { ...plain, renaming: true }],
    ['Cmd+A while renaming', key('a', { metaKey: true }), { ...plain, renaming: true }],
  ])('%s: nothing', (_name, event, context) => {
    expect(resolveEditorKey(event, context)).toBeNull();
  });

  it('splits a toast at its first dash', () => {
    expect(splitToast('⇧F8 — Publish — now')).toEqual({ key: '⇧F8', description: 'Publish — now' });
    expect(splitToast('Undo')).toEqual({ key: 'Undo', description: '' });
  });
});

describe('arrow navigation', () => {
  const tree = normalizeNode(
    n(ROOT_ID, [n('r1', [n('r1a'), n('r1b')]), n('r2'), n('l1', { side: 'left' })]),
  );
  const boxes = [...layoutTree(tree).values()];

  it.each([
    ['Right from the root goes to the nearest right child', ROOT_ID, 'right', 'r1'],
    ['Left from the root goes to the left child', ROOT_ID, 'left', 'l1'],
    ['Down from a grandchild goes to its sibling', 'r1a', 'down', 'r1b'],
    ['Right from a child goes to its own child', 'r1', 'right', 'r1a'],
    ['Left from a child goes back to the root', 'r1', 'left', ROOT_ID],
    ['nothing lies left of the left child', 'l1', 'left', null],
  ] as const)('%s', (_name, from, direction, expected) => {
    expect(spatialNeighbour(from, direction, boxes)).toBe(expected);
  });

  it('stays inside the focus subtree', () => {
    expect(spatialNeighbour('r1a', 'left', boxes, new Set(['r1', 'r1a', 'r1b']))).toBe('r1');
    expect(spatialNeighbour('r1', 'left', boxes, new Set(['r1', 'r1a', 'r1b']))).toBeNull();
  });

  it('from the root with only left children, Right selects nothing', () => {
    const leftOnly = normalizeNode(n(ROOT_ID, [n('a', { side: 'left' }), n('b', { side: 'left' })]));
    expect(spatialNeighbour(ROOT_ID, 'right', [...layoutTree(leftOnly).values()])).toBeNull();
  });
});
