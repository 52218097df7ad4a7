// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { nodeIconNames } from '../core/icons';
import { iconGridMove, iconWords } from './iconGridKeys';
import { IconPicker, type IconPickerProps } from './IconPicker';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const CELLS = nodeIconNames.length + 1;

describe('iconGridMove over the full grid of 121 cells', () => {
  it.each([
    { key: 'ArrowRight', from: 5, to: 6, toast: '→ — Move right' },
    { key: 'ArrowRight', from: 120, to: 0, toast: '→ — Move right' },
    { key: 'ArrowLeft', from: 0, to: 120, toast: '← — Move left' },
    { key: 'ArrowDown', from: 3, to: 11, toast: '↓ — Move down' },
    { key: 'ArrowDown', from: 112, to: 120, toast: '↓ — Move down' },
    { key: 'ArrowDown', from: 117, to: 117, toast: '↓ — Move down' },
    { key: 'ArrowUp', from: 8, to: 0, toast: '↑ — Move up' },
    { key: 'ArrowUp', from: 7, to: 7, toast: '↑ — Move up' },
    { key: 'Home', from: 60, to: 0, toast: 'Home — First' },
    { key: 'End', from: 60, to: 120, toast: 'End — Last' },
  ])('$key from $from goes to $to', ({ key, from, to, toast }) => {
    expect(iconGridMove(key, from, CELLS)).toEqual({ close: false, index: to, toast });
  });

  it('closes on Escape and leaves other keys alone', () => {
    expect(iconGridMove('Escape', 4, CELLS)).toEqual({ close: true, toast: 'Esc — Close' });
    expect(iconGridMove('a', 4, CELLS)).toBeNull();
    expect(iconGridMove('Enter', 4, CELLS)).toBeNull();
  });

  it('wraps inside a short filtered list', () => {
    expect(iconGridMove('ArrowRight', 2, 3)).toMatchObject({ index: 0 });
    expect(iconGridMove('ArrowDown', 0, 3)).toMatchObject({ index: 0 });
  });
});

it.each([
  ['AlertTriangle', 'Alert Triangle'],
  ['X', 'X'],
  ['Volume2', 'Volume2'],
  ['QrCode', 'Qr Code'],
])('labels %s as %s', (name, words) => {
  expect(iconWords(name)).toBe(words);
});

function renderPicker(props: Partial<IconPickerProps> = {}) {
  const handlers = { onSelect: vi.fn(), onClose: vi.fn(), showToast: vi.fn() };
  render(<IconPicker open currentIcons={[]} {...handlers} {...props} />);
  return handlers;
}

const cells = () => screen.getAllByRole('gridcell');
const search = () => screen.getByRole('searchbox', { name: 'Search icons' });

describe('IconPicker', () => {
  it('lists the clear cell and every icon, marks the node’s icons and counts them in the header', () => {
    renderPicker({ currentIcons: ['Star', 'Bug'] });
    expect(cells()).toHaveLength(121);
    expect(screen.getByRole('dialog', { name: 'Icon picker' }).textContent).toContain('Choose Icons (2 selected)');
    const active = cells().filter((cell) => cell.getAttribute('aria-selected') === 'true');
    expect(active.map((cell) => cell.getAttribute('aria-label'))).toEqual(['Star', 'Bug']);
    expect(search().getAttribute('placeholder')).toBe('Search 120 icons…');
  });

  it('marks the clear cell when the node has no icons', () => {
    renderPicker();
    expect(cells()[0].getAttribute('aria-label')).toBe('Remove all icons');
    expect(cells()[0].getAttribute('aria-selected')).toBe('true');
  });

  it('filters by the typed text as typed and says when nothing matches', () => {
    renderPicker();
    fireEvent.change(search(), { target: { value: 'CLOUD' } });
    expect(cells().map((cell) => cell.getAttribute('aria-label'))).toEqual(['Remove all icons', 'Cloud', 'Cloud Rain']);
    fireEvent.change(search(), { target: { value: ' star' } });
    expect(screen.getByText('No icons match " star"').className).toContain('mm-icon-empty');
    expect(cells()).toHaveLength(1);
  });

  it('reports a choice and stays open; the clear cell reports none', () => {
    const { onSelect, onClose } = renderPicker();
    fireEvent.click(screen.getByRole('gridcell', { name: 'Thumbs Up' }));
    fireEvent.click(cells()[0]);
    expect(onSelect.mock.calls).toEqual([['ThumbsUp'], [null]]);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('enters the grid from the search field and moves with the keys, keeping them from the page', () => {
    const { showToast, onClose } = renderPicker();
    const reachedWindow = vi.fn();
    window.addEventListener('keydown', reachedWindow);
    fireEvent.keyDown(search(), { key: 'ArrowDown' });
    expect(document.activeElement).toBe(cells()[0]);
    fireEvent.keyDown(cells()[0], { key: 'End' });
    expect(document.activeElement).toBe(cells()[120]);
    fireEvent.keyDown(cells()[120], { key: 'ArrowRight' });
    expect(document.activeElement).toBe(cells()[0]);
    expect(cells().filter((cell) => cell.tabIndex === 0)).toEqual([cells()[0]]);
    fireEvent.keyDown(cells()[0], { key: 'Escape' });
    window.removeEventListener('keydown', reachedWindow);
    expect(showToast.mock.calls.map(([text]) => text)).toEqual(['↓ — Enter grid', 'End — Last', '→ — Move right', 'Esc — Close']);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(reachedWindow).not.toHaveBeenCalled();
  });

  it('Tab in the search field enters the grid; Escape there closes', () => {
    const { onClose, showToast } = renderPicker();
    fireEvent.keyDown(search(), { key: 'Tab' });
    expect(document.activeElement).toBe(cells()[0]);
    fireEvent.keyDown(search(), { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(showToast).toHaveBeenLastCalledWith('Esc — Close');
  });

  it('focuses the search field as it opens, so the first keys typed are not lost', () => {
    renderPicker();
    expect(document.activeElement).toBe(search());
  });

  it('shows the cell’s label as a tooltip and hides it 120 ms after the pointer leaves', () => {
    vi.useFakeTimers();
    renderPicker();
    const cell = screen.getByRole('gridcell', { name: 'Alert Triangle' });
    fireEvent.mouseEnter(cell);
    expect(screen.getByRole('tooltip').textContent).toBe('Alert Triangle');
    fireEvent.mouseLeave(cell);
    act(() => vi.advanceTimersByTime(119));
    expect(screen.queryByRole('tooltip')).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it('draws nothing while closed', () => {
    renderPicker({ open: false });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
