// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useUiPrefsStore } from '../../app/stores/uiPrefsStore';
import { normalizeNode, ROOT_ID, type MapDocument } from '../document';
import { n } from './core/operations/testTrees';
import { clearCanvasSize, setCanvasSize } from './render/testing/canvasTesting';
import { renderMindMapEditor } from './testing/renderEditor';

const initialPrefs = useUiPrefsStore.getState();
beforeEach(() => {
  vi.useFakeTimers();
  useUiPrefsStore.setState({ ...initialPrefs, colourTrayEnabled: false, iconTrayEnabled: false }, true);
  // The canvas draws only near its viewport, so it needs a size.
  setCanvasSize(800, 600);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  clearCanvasSize();
});

function documentWith(selected: string): MapDocument {
  const root = normalizeNode(
    n(ROOT_ID, { text: 'Trip' }, [
      n('a', { text: 'Flights', collapsed: true }, [n('a1', { text: 'Return flight' })]),
      n('b', { text: 'Hotel', urls: [{ url: 'https://hotel.test', label: 'Booking' }] }),
    ]),
  );
  return { version: 'tree', root, view_state: { selected_node_id: selected } as never };
}

/** The editor over a small map; answers the latest tree and selection it reported. */
const renderEditor = (selected = ROOT_ID) => renderMindMapEditor(documentWith(selected));

const press = (key: string, init: KeyboardEventInit = {}) => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key, ...init })));
const card = () => document.querySelector('.mm-shortcuts-panel');
const canvasClick = () => fireEvent.click(document.querySelector('svg.mm-canvas, .mm-canvas')!);

describe('the shortcuts card in the editor', () => {
  it('opens with F1; Escape closes it and keeps it pinned; a canvas click closes it only when unpinned', () => {
    renderEditor();
    press('F1');
    expect(card()).not.toBeNull();
    canvasClick();
    expect(card()).toBeNull();

    press('F1');
    fireEvent.click(screen.getByRole('switch', { name: 'Always on' }));
    canvasClick();
    expect(card()).not.toBeNull();
    press('Escape');
    expect(card()).toBeNull();
    expect(useUiPrefsStore.getState().shortcutsPinned).toBe(true);
  });

  it('is open at start when pinned', () => {
    useUiPrefsStore.setState({ shortcutsPinned: true });
    renderEditor();
    expect(card()).not.toBeNull();
  });

  it('opens and closes from its toolbar button', () => {
    renderEditor();
    const button = screen.getByRole('button', { name: 'Shortcuts' });
    fireEvent.click(button);
    expect([card() !== null, button.getAttribute('aria-pressed')]).toEqual([true, 'true']);
    fireEvent.click(button);
    expect(card()).toBeNull();
  });
});

describe('the URL dialog in the editor', () => {
  it('adds a link to the selected node with U, and removes one', () => {
    const { node } = renderEditor('b');
    press('u');
    fireEvent.change(screen.getByPlaceholderText('https://…'), { target: { value: ' docs.test ' } });
    fireEvent.keyDown(screen.getByPlaceholderText('Display text'), { key: 'Enter' });
    expect(node('b').urls).toEqual([
      { url: 'https://hotel.test', label: 'Booking' },
      { url: 'docs.test', label: '' },
    ]);
    expect(screen.queryByRole('dialog', { name: 'Add URL' })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'URL' }));
    fireEvent.click(screen.getByRole('button', { name: 'Remove Booking' }));
    expect(node('b').urls).toEqual([{ url: 'docs.test', label: '' }]);
  });

  it('stays open on Escape pressed outside its fields', () => {
    renderEditor('b');
    press('u');
    press('Escape');
    expect(screen.getByRole('dialog', { name: 'Add URL' })).toBeTruthy();
  });
});

describe('the search bar in the editor', () => {
  const highlighted = () => [...document.querySelectorAll('.mm-search-highlight')].map((text) => text.textContent);

  it('opens with Ctrl+F, selects hits inside folded nodes, and Escape outside the field clears it', () => {
    const { selected } = renderEditor();
    press('f', { ctrlKey: true });
    act(() => vi.advanceTimersByTime(50));
    const field = screen.getByPlaceholderText('Search nodes…');
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: 'FLIGHT' } });
    expect(selected()).toBe('a');
    expect(highlighted()).toEqual(['Flights']);
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(selected()).toBe('a1');

    (field as HTMLInputElement).blur();
    press('Escape');
    expect(document.querySelector('.mm-search-bar')).toBeNull();
    expect(highlighted()).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: 'Search' }));
    expect((screen.getByPlaceholderText('Search nodes…') as HTMLInputElement).value).toBe('');
  });
});
