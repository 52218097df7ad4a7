// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useUiPrefsStore } from '../../app/stores/uiPrefsStore';
import { normalizeNode, ROOT_ID, type MapDocument } from '../document';
import { n } from './core/operations/testTrees';
import type { MindMapEditorProps } from './MindMapEditor';
import { canvasSizedForEachTest } from './render/testing/canvasTesting';
import { renderMindMapEditor } from './testing/renderEditor';

beforeEach(() => {
  vi.useFakeTimers();
  useUiPrefsStore.setState({ colourTrayEnabled: true, colourTrayPosition: 'right', iconTrayEnabled: false });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function documentWith(selected: string): MapDocument {
  const root = normalizeNode(n(ROOT_ID, [n('a', { text: 'A' }), n('b', { text: 'B', link: { type: 'vault', id: 'v2', label: 'Old' } })]));
  return { version: 'tree', root, view_state: { selected_node_id: selected } as never };
}

/** The editor over a small map; answers the latest tree it reported. */
function renderEditor(selected: string, props: Partial<MindMapEditorProps> = {}) {
  const onRequestLinkableVaults = vi.fn();
  const { node } = renderMindMapEditor(documentWith(selected), {
    title: 'Here',
    vaultId: 'v1',
    linkableVaults: [
      { id: 'v1', title: 'Here' },
      { id: 'v2', title: 'Old' },
      { id: 'v3', title: 'Garden' },
    ],
    onRequestLinkableVaults,
    ...props,
  });
  return { node, onRequestLinkableVaults };
}

const press = (key: string, init: KeyboardEventInit = {}) => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key, ...init })));

describe('the editor applies what the choosing controls report', () => {
  it('colours the selected node from the picker, which then closes', () => {
    const { node } = renderEditor('a');
    press('F4');
    fireEvent.click(screen.getByRole('button', { name: 'Purple #8b5cf6' }));
    expect(node('a').color).toBe('#8b5cf6');
    expect(node('b').color ?? null).toBeNull();
    expect(screen.queryByRole('dialog', { name: 'Color picker' })).toBeNull();
  });

  it('sends a tray colour and a picked icon to every node of the multi-selection', () => {
    const { node } = renderEditor('b');
    press('ArrowUp', { shiftKey: true });
    fireEvent.click(screen.getByRole('button', { name: '#16a34a' }));
    press('i');
    fireEvent.click(screen.getByRole('gridcell', { name: 'Star' }));
    expect([node('a').color, node('b').color]).toEqual(['#16a34a', '#16a34a']);
    expect([node('a').icons, node('b').icons]).toEqual([['Star'], ['Star']]);
    expect(screen.getByRole('dialog', { name: 'Icon picker' })).toBeTruthy();
  });

  it('stores the dates of the date dialog on the selected node; Escape outside its fields leaves it open', () => {
    const { node } = renderEditor('a');
    press('d');
    press('Escape');
    const dialog = within(screen.getByRole('dialog', { name: 'Date Planning' }));
    fireEvent.change(dialog.getByLabelText('End date'), { target: { value: '2025-06-01T12:00' } });
    fireEvent.click(dialog.getByRole('button', { name: 'Save' }));
    expect([node('a').startDate, node('a').endDate]).toEqual([null, '2025-06-01T12:00']);
  });

  it('asks the page for the vaults on Ctrl+K, offers the others, and links or unlinks the node', () => {
    const { node, onRequestLinkableVaults } = renderEditor('b');
    press('k', { ctrlKey: true });
    expect(onRequestLinkableVaults).toHaveBeenCalledTimes(1);
    const dialog = screen.getByRole('dialog', { name: 'Link to a vault' });
    expect([...dialog.querySelectorAll('.mm-vault-link-item')].map((item) => item.textContent)).toEqual(['Oldlinked', 'Garden']);
    fireEvent.click(screen.getByRole('button', { name: 'Garden' }));
    expect(node('b').link).toEqual({ type: 'vault', id: 'v3', label: 'Garden' });
    expect(screen.queryByRole('dialog', { name: 'Link to a vault' })).toBeNull();
    press('K', { metaKey: true, shiftKey: true });
    fireEvent.click(screen.getByRole('button', { name: 'Remove link' }));
    expect(node('b').link).toBeNull();
  });

  it('the toolbar Link button opens the dialog the same way', () => {
    const { onRequestLinkableVaults } = renderEditor('a');
    fireEvent.click(screen.getByRole('button', { name: 'Link' }));
    expect(onRequestLinkableVaults).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('dialog', { name: 'Link to a vault' })).toBeTruthy();
  });

  it('offers no vault link when the page cannot list vaults', () => {
    renderEditor('a', { onRequestLinkableVaults: undefined });
    press('k', { ctrlKey: true });
    expect(screen.queryByRole('dialog', { name: 'Link to a vault' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Link' })).toBeNull();
  });
});

describe('a key pressed right after adding a node', () => {
  canvasSizedForEachTest(1200, 800);

  it.each([['Tab'], ['Enter']])('after %s opens no picker: the new node is already being renamed', (addKey) => {
    const { selected } = renderMindMapEditor(documentWith('a'));
    press(addKey);
    // Before the name field takes the focus.
    press('i');
    press('d');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(selected()).not.toBe('a');
    act(() => void vi.advanceTimersByTime(50));
    expect(document.activeElement?.classList.contains('mm-edit-textarea')).toBe(true);
  });

  it.each([
    ['Tab', {}, ''],
    ['Tab', { shiftKey: true }, ''],
    ['Enter', {}, ''],
    ['Insert', {}, ''],
    ['F2', {}, 'A'],
  ])('after %s %o the name field holds the focus at once, its caret after the text', (key, init, text) => {
    renderMindMapEditor(documentWith('a'));
    press(key, init);
    const field = document.activeElement as HTMLTextAreaElement;
    expect(field.classList.contains('mm-edit-textarea')).toBe(true);
    expect([field.value, field.selectionStart, field.selectionEnd]).toEqual([text, text.length, text.length]);
  });
});
