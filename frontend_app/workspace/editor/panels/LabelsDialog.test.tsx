// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Label } from '../../../app/labels/labelList';
import { useModeStore } from '../../../app/stores/modeStore';
import { useUiPrefsStore } from '../../../app/stores/uiPrefsStore';
import { normalizeNode, ROOT_ID } from '../../document';
import { n } from '../core/operations/testTrees';
import { clearCanvasSize, setCanvasSize } from '../render/testing/canvasTesting';
import { renderMindMapEditor } from '../testing/renderEditor';
import { PICKER_TOGGLE_ATTRIBUTE } from '../controls/useClickOutside';
import { LabelsDialog } from './LabelsDialog';

const initialPrefs = useUiPrefsStore.getState();
beforeEach(() => useUiPrefsStore.setState({ ...initialPrefs, colourTrayEnabled: false, iconTrayEnabled: false }, true));
afterEach(cleanup);

function setup({ tags = [] as string[], labels = [] as Label[], nodeText = 'Trip\nsecond line' } = {}) {
  const library = { labels, addLabel: vi.fn(), removeLabel: vi.fn(), updateLabelColor: vi.fn() };
  const onSetTags = vi.fn();
  const onClose = vi.fn();
  const view = render(
    <div>
      <button type="button">elsewhere</button>
      <button type="button" {...{ [PICKER_TOGGLE_ATTRIBUTE]: 'labels' }}>
        Tags
      </button>
      <LabelsDialog open nodeText={nodeText} tags={tags} onSetTags={onSetTags} library={library} onClose={onClose} />
    </div>,
  );
  const field = screen.getByPlaceholderText('Add label…') as HTMLInputElement;
  const type = (text: string) => fireEvent.change(field, { target: { value: text } });
  const dialog = () => document.querySelector('.mm-tag-dialog') as HTMLElement;
  return { library, onSetTags, onClose, field, type, dialog, view };
}

const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;

describe('LabelsDialog', () => {
  it.each([
    ['Trip\nsecond line', 'Labels — Trip'],
    ['', 'Labels — Node'],
  ])('names itself after the first line of %j', (nodeText, title) => {
    setup({ nodeText });
    expect(screen.getByText(title)).toBeTruthy();
  });

  it('takes the focus in the new-label field when it opens', () => {
    const { field } = setup();
    expect(document.activeElement).toBe(field);
  });

  it('shows the node labels as chips in their library colour, or "No labels yet"', () => {
    const { onSetTags } = setup({ tags: ['home', 'work'], labels: [{ name: 'work', color: '#10b981' }] });
    expect(screen.queryByText('No labels yet')).toBeNull();
    const chips = [...document.querySelectorAll<HTMLElement>('.mm-tag-chip')];
    expect(chips.map((chip) => chip.textContent)).toEqual(['home×', 'work×']);
    expect(chips[1].style.background).toBe('rgb(16, 185, 129)');
    fireEvent.click(button('Remove home'));
    expect(onSetTags).toHaveBeenCalledWith(['work']);
    cleanup();
    setup();
    expect(screen.getByText('No labels yet')).toBeTruthy();
  });

  it.each([
    { how: 'Enter', text: '  New Tag ', tags: [], inLibrary: false, libraryAdds: 1, nodeGets: ['new tag'] },
    { how: 'Add', text: 'New Tag', tags: ['old'], inLibrary: false, libraryAdds: 1, nodeGets: ['old', 'new tag'] },
    { how: 'Add', text: 'NEW TAG', tags: [], inLibrary: true, libraryAdds: 0, nodeGets: ['new tag'] },
    { how: 'Save to lib', text: 'new tag', tags: [], inLibrary: true, libraryAdds: 1, nodeGets: ['new tag'] },
    { how: 'Save to lib', text: 'new tag', tags: ['new tag'], inLibrary: true, libraryAdds: 1, nodeGets: null },
    { how: 'Enter', text: '   ', tags: [], inLibrary: false, libraryAdds: 0, nodeGets: null },
  ])('$how with "$text" (in library: $inLibrary, on node: $tags)', ({ how, text, tags, inLibrary, libraryAdds, nodeGets }) => {
    const labels = inLibrary ? [{ name: 'new tag', color: '#10b981' }] : [];
    const { library, onSetTags, field, type } = setup({ tags, labels });
    fireEvent.change(screen.getByLabelText('Label color'), { target: { value: '#ff0000' } });
    type(text);
    if (how === 'Enter') fireEvent.keyDown(field, { key: 'Enter' });
    else fireEvent.click(button(how));
    expect(library.addLabel.mock.calls).toEqual(Array.from({ length: libraryAdds }, () => ['new tag', '#ff0000']));
    expect(onSetTags.mock.calls).toEqual(nodeGets ? [[nodeGets]] : []);
    expect(field.value).toBe(nodeGets || libraryAdds ? '' : text);
  });

  it('keeps Add and Save to lib disabled while the field is blank; the colour starts purple', () => {
    const { type } = setup();
    expect((screen.getByLabelText('Label color') as HTMLInputElement).value).toBe('#7c3aed');
    expect([button('Add').disabled, button('Save to lib').disabled]).toEqual([true, true]);
    type('  ');
    expect(button('Add').disabled).toBe(true);
    type('x');
    expect([button('Add').disabled, button('Save to lib').disabled]).toEqual([false, false]);
  });

  it('lists the library dimming labels already on the node; applies, recolours and removes them', () => {
    const labels = [
      { name: 'home', color: '#10b981' },
      { name: 'work', color: '#ef4444' },
    ];
    const { library, onSetTags } = setup({ tags: ['home'], labels });
    expect(screen.getByText('Your library')).toBeTruthy();
    const applied = screen.getByTitle('Already applied');
    const free = screen.getByTitle('Apply to node');
    expect([applied.textContent, applied.style.opacity, free.textContent, free.style.opacity]).toEqual(['home', '0.45', 'work', '1']);
    fireEvent.click(applied);
    expect(onSetTags).not.toHaveBeenCalled();
    fireEvent.click(free);
    expect(onSetTags).toHaveBeenCalledWith(['home', 'work']);
    fireEvent.change(screen.getByLabelText('Change color of work'), { target: { value: '#00ff00' } });
    expect(library.updateLabelColor).toHaveBeenCalledWith('work', '#00ff00');
    fireEvent.click(button('Remove home from library'));
    expect(library.removeLabel).toHaveBeenCalledWith('home');
    cleanup();
    setup();
    expect(screen.queryByText('Your library')).toBeNull();
  });

  it('closes on Escape in the field and on a press outside, but not on the Tags button or while pinned', () => {
    const { onClose, field, type } = setup();
    type('draft');
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.mouseDown(field);
    fireEvent.mouseDown(button('Tags'));
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.mouseDown(button('elsewhere'));
    expect(onClose).toHaveBeenCalledTimes(2);

    const pin = screen.getByRole('switch', { name: 'Always on' });
    expect(pin.title).toBe('Always on: off — a click outside closes the dialog');
    fireEvent.click(pin);
    expect(pin.title).toBe('Always on: the dialog stays open until you close it');
    fireEvent.mouseDown(button('elsewhere'));
    expect(onClose).toHaveBeenCalledTimes(2);

    fireEvent.click(button('Close labels'));
    expect(onClose).toHaveBeenCalledTimes(3);
    expect(useUiPrefsStore.getState().labelsPinned).toBe(false);
  });

  it('stands 12 px from the right and 60 from the top until dragged to a kept place', () => {
    const { dialog, view } = setup();
    expect([dialog().style.right, dialog().style.top, dialog().style.left]).toEqual(['12px', '60px', '']);
    view.unmount();
    act(() => useUiPrefsStore.getState().setLabelsPos({ x: 40, y: 90 }));
    setup();
    expect([dialog().style.left, dialog().style.top, dialog().style.right]).toEqual(['40px', '90px', '']);
  });
});

describe('the labels dialog in the editor', () => {
  beforeEach(() => {
    useModeStore.setState({ mode: 'local' });
    localStorage.clear();
    // The canvas draws only near its viewport, so it needs a size.
    setCanvasSize(800, 600);
  });
  afterEach(clearCanvasSize);

  function renderEditor() {
    const root = normalizeNode(n(ROOT_ID, { text: 'Trip' }, [n('a', { text: 'Flights' })]));
    const { node } = renderMindMapEditor({ version: 'tree', root, view_state: { selected_node_id: 'a' } as never });
    return { tagsOf: (id: string) => node(id).tags };
  }

  const press = (key: string) => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key })));
  const dialog = () => document.querySelector('.mm-tag-dialog');

  it('T and the Tags button open and close it, Escape closes it; a label added lands on the node and its band in the chosen colour', () => {
    const { tagsOf } = renderEditor();
    press('t');
    expect(dialog()).not.toBeNull();
    expect(screen.getByText('Labels — Flights')).toBeTruthy();
    press('Escape');
    expect(dialog()).toBeNull();

    fireEvent.click(screen.getByTitle('Tags (T)'));
    expect(dialog()).not.toBeNull();
    fireEvent.change(screen.getByLabelText('Label color'), { target: { value: '#10b981' } });
    const field = screen.getByPlaceholderText('Add label…');
    fireEvent.change(field, { target: { value: 'Booked' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(tagsOf('a')).toEqual(['booked']);
    expect(document.querySelector('.mm-canvas rect[fill="#10b981"]')).not.toBeNull();
    expect(JSON.parse(localStorage.getItem('user-labels')!)).toEqual([{ name: 'booked', color: '#10b981' }]);

    fireEvent.click(screen.getByTitle('Tags (T)'));
    expect(dialog()).toBeNull();
  });
});
