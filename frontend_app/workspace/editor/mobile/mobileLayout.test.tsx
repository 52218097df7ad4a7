// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { normalizeNode, ROOT_ID, type MapDocument } from '../../document';
import { n } from '../core/operations/testTrees';
import { canvasSizedForEachTest } from '../render/testing/canvasTesting';
import { renderMindMapEditor } from '../testing/renderEditor';

canvasSizedForEachTest(390, 700);
// A phone-sized window: the editor's touch layout.
beforeEach(() => {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: true, media: query, addEventListener: () => undefined, removeEventListener: () => undefined }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const map = (selected: string): MapDocument => ({
  version: 'tree',
  root: normalizeNode(n(ROOT_ID, { text: 'Trip' }, [n('a', { text: 'Alpha' }), n('b', { text: 'Beta' })])),
  view_state: { selected_node_id: selected } as never,
});

const press = (key: string, init: KeyboardEventInit = {}) => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key, ...init })));
const bar = () => within(document.querySelector('.mm-mobile-bottombar') as HTMLElement);
const sheet = () => within(screen.getByRole('dialog', { name: 'Node properties' }));
const page = (name: string) => within(sheet().getByRole('region', { name }));

describe('phone layout', () => {
  it('shows the top and bottom bars instead of the toolbar, title field and status bar', () => {
    renderMindMapEditor(map('b'));
    expect(document.querySelector('.mm-mobile-topbar')?.textContent).toContain('Trip');
    expect(document.querySelector('.mm-toolbar')).toBeNull();
    expect(document.querySelector('.mm-statusbar')).toBeNull();
    expect(screen.queryByLabelText('Vault title')).toBeNull();
    expect(bar().getByRole('button', { name: 'Add' }).getAttribute('data-tour')).toBe('add-child');
  });

  it.each([
    { selected: ROOT_ID, off: ['Delete', 'Record'], filesOff: true },
    { selected: 'b', off: [], filesOff: false },
  ])('with $selected selected, $off are disabled', ({ selected, off, filesOff }) => {
    renderMindMapEditor(map(selected));
    const disabled = bar()
      .getAllByRole('button')
      .filter((button) => button.hasAttribute('disabled'))
      .map((button) => button.textContent);
    expect(disabled).toEqual(off);
    fireEvent.click(bar().getByRole('button', { name: 'Props' }));
    expect(page('Content').getByRole('button', { name: 'Files' }).hasAttribute('disabled')).toBe(filesOff);
  });

  it('Delete arms a confirmation that only Confirm or Cancel ends; Confirm removes the whole selection', () => {
    const { tree } = renderMindMapEditor(map('b'));
    press('ArrowUp', { shiftKey: true });
    fireEvent.click(bar().getByRole('button', { name: 'Delete' }));
    expect(bar().queryByRole('button', { name: 'Delete' })).toBeNull();
    fireEvent.click(bar().getByRole('button', { name: 'Fit' }));
    fireEvent.click(bar().getByRole('button', { name: 'Cancel' }));
    expect(tree().children).toHaveLength(2);
    fireEvent.click(bar().getByRole('button', { name: 'Delete' }));
    fireEvent.click(bar().getByRole('button', { name: 'Confirm' }));
    expect(tree().children).toHaveLength(0);
  });

  it('colours the selected node alone from a swatch, while a progress preset cycles the whole selection', () => {
    const { node } = renderMindMapEditor(map('b'));
    press('ArrowUp', { shiftKey: true });
    fireEvent.click(bar().getByRole('button', { name: 'Props' }));
    expect(sheet().getByText('Alpha')).toBeTruthy();
    fireEvent.click(page('Content').getByRole('button', { name: 'Colour #8b5cf6' }));
    expect([node('a').color, node('b').color ?? null]).toEqual(['#8b5cf6', null]);
    expect(page('Content').getByRole('button', { name: 'Colour #8b5cf6' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(page('Content').getByTitle('75%'));
    expect([node('a').progress, node('b').progress]).toEqual([0, 0]);
  });

  it('sets a progress preset on the one selected node, and the default swatch clears its colour', () => {
    const { node } = renderMindMapEditor(map('b'));
    fireEvent.click(bar().getByRole('button', { name: 'Props' }));
    fireEvent.click(page('Content').getByTitle('75%'));
    expect(node('b').progress).toBe(75);
    fireEvent.click(page('Content').getByTitle('No progress'));
    expect(node('b').progress ?? null).toBeNull();
    fireEvent.click(page('More').getByRole('button', { name: 'Colour #10b981' }));
    fireEvent.click(page('More').getByRole('button', { name: 'Default colour' }));
    expect(node('b').color ?? null).toBeNull();
  });

  it('edits text in the edit sheet: Enter commits, Escape cancels, and its keys never reach the map', () => {
    const { node } = renderMindMapEditor(map('b'));
    fireEvent.click(bar().getByRole('button', { name: 'Props' }));
    fireEvent.click(page('More').getByRole('button', { name: 'Edit text' }));
    expect(screen.queryByRole('dialog', { name: 'Node properties' })).toBeNull();
    const field = screen.getByPlaceholderText('Node text…');
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: 'Bravo' } });
    fireEvent.keyDown(field, { key: 'Delete' });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(node('b').text).toBe('Bravo');
    press('F2');
    fireEvent.change(screen.getByPlaceholderText('Node text…'), { target: { value: 'Lost' } });
    fireEvent.keyDown(screen.getByPlaceholderText('Node text…'), { key: 'Escape' });
    expect(node('b').text).toBe('Bravo');
    expect(screen.queryByRole('dialog', { name: 'Edit node text' })).toBeNull();
  });

  it('the labels view puts a label on the node and Escape in its field returns to the main view', () => {
    const { node } = renderMindMapEditor(map('b'));
    fireEvent.click(bar().getByRole('button', { name: 'Props' }));
    fireEvent.click(page('Content').getByRole('button', { name: 'Labels' }));
    expect(sheet().getByText('Labels — Beta')).toBeTruthy();
    const field = sheet().getByPlaceholderText('Add label…');
    fireEvent.change(field, { target: { value: 'Soon' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(node('b').tags).toEqual(['soon']);
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(sheet().getAllByText('COLOR')).toHaveLength(2);
  });
});
