// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { MapNode } from '../../document';
import { n } from '../core/operations/testTrees';
import { findSearchHits } from './searchHits';
import { SearchBar } from './SearchBar';
import { useMapSearch } from './useMapSearch';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// Root "Plan" with a folded "Budget plan" whose child "Plane tickets" is hidden, then "Travel".
const map: MapNode = n('root', { text: 'Plan' }, [
  n('budget', { text: 'Budget PLAN', collapsed: true }, [n('tickets', { text: 'Plane tickets' })]),
  n('travel', { text: 'Travel' }, [n('hotel', { text: 'Hotel near the plant' })]),
]);

describe('findSearchHits', () => {
  it.each([
    { query: 'plan', hits: ['root', 'budget', 'tickets', 'hotel'] },
    { query: 'PLANE', hits: ['tickets'] },
    { query: 'el', hits: ['travel', 'hotel'] },
    { query: 'near the', hits: ['hotel'] },
    { query: 'nowhere', hits: [] },
    { query: '', hits: [] },
    { query: '   ', hits: [] },
  ])('"$query" finds $hits', ({ query, hits }) => {
    expect(findSearchHits(map, query)).toEqual(hits);
  });
});

function Harness({ initial, onClose }: { initial: MapNode; onClose: () => void }) {
  const [root, setRoot] = useState(initial);
  const [open, setOpen] = useState(true);
  const [selected, setSelected] = useState('root');
  const search = useMapSearch(root, open, (id) => {
    setSelected(id);
    // As the editor does: a hit inside a folded node unfolds it, which changes the map.
    const folded = root.children[0];
    if (id !== 'tickets' || !folded.collapsed) return false;
    setRoot({ ...root, children: [{ ...folded, collapsed: false }, ...root.children.slice(1)] });
    return true;
  });
  return (
    <div>
      <output aria-label="selected">{selected}</output>
      <output aria-label="drawn hits">{search.hits.join(',')}</output>
      <button type="button" onClick={() => setRoot({ ...root, text: 'Renamed', children: [...root.children] })}>
        edit map
      </button>
      <button type="button" onClick={() => setOpen((was) => !was)}>
        toggle bar
      </button>
      {open && (
        <SearchBar
          search={search}
          focusRequest={0}
          onClose={() => {
            onClose();
            setOpen(false);
          }}
        />
      )}
    </div>
  );
}

describe('SearchBar', () => {
  const setup = () => {
    const onClose = vi.fn();
    render(<Harness initial={map} onClose={onClose} />);
    const field = screen.getByPlaceholderText('Search nodes…') as HTMLInputElement;
    const type = (text: string) => fireEvent.change(field, { target: { value: text } });
    const key = (k: string, shiftKey = false) => fireEvent.keyDown(field, { key: k, shiftKey });
    const selected = () => screen.getByLabelText('selected').textContent;
    const position = () => document.querySelector('.mm-search-count')?.textContent ?? null;
    return { onClose, field, type, key, selected, position };
  };

  it('selects the first hit as the query changes and shows its position', () => {
    const { type, selected, position } = setup();
    type('tick');
    expect([selected(), position()]).toEqual(['tickets', '1/1']);
    type('el');
    expect([selected(), position()]).toEqual(['travel', '1/2']);
    type('');
    expect([selected(), position()]).toEqual(['travel', null]);
  });

  it('walks the hits with Enter and Shift+Enter, wrapping at both ends', () => {
    const { type, key, selected, position } = setup();
    type('plan');
    const walk: [string, boolean][] = [
      ['Enter', false],
      ['Enter', false],
      ['Enter', false],
      ['Enter', false],
      ['Enter', true],
      ['Enter', true],
    ];
    const seen = walk.map(([k, shift]) => {
      key(k, shift);
      return `${selected()} ${position()}`;
    });
    expect(seen).toEqual(['budget 2/4', 'tickets 3/4', 'hotel 4/4', 'root 1/4', 'hotel 4/4', 'tickets 3/4']);
  });

  it('starts over at the first hit when the map changes', () => {
    const { type, key, selected } = setup();
    type('plan');
    key('Enter');
    key('Enter');
    fireEvent.click(screen.getByRole('button', { name: 'edit map' }));
    expect(selected()).toBe('budget');
    expect(screen.getByText('1/3')).toBeTruthy();
  });

  it('keeps its keys from the page', () => {
    const { type, key } = setup();
    const reachedWindow = vi.fn();
    window.addEventListener('keydown', reachedWindow);
    type('plan');
    for (const k of ['Enter', 'Tab', 'Delete', 'c', 'Escape']) key(k);
    window.removeEventListener('keydown', reachedWindow);
    expect(reachedWindow).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'Escape in the field', close: (field: HTMLElement) => fireEvent.keyDown(field, { key: 'Escape' }) },
    { name: 'the close button', close: () => fireEvent.click(screen.getByRole('button', { name: 'Close search' })) },
    { name: 'closing from outside', close: () => fireEvent.click(screen.getByRole('button', { name: 'toggle bar' })) },
  ])('$name closes the bar and forgets the query and hits', ({ close }) => {
    const { field, type } = setup();
    type('plan');
    expect(screen.getByLabelText('drawn hits').textContent).not.toBe('');
    close(field);
    expect(document.querySelector('.mm-search-bar')).toBeNull();
    expect(screen.getByLabelText('drawn hits').textContent).toBe('');
    fireEvent.click(screen.getByRole('button', { name: 'toggle bar' }));
    expect((screen.getByPlaceholderText('Search nodes…') as HTMLInputElement).value).toBe('');
  });

  it('puts the focus in the field as it opens', () => {
    const { field } = setup();
    expect(document.activeElement).toBe(field);
  });
});
