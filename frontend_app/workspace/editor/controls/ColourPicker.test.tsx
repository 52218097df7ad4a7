// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { colourGridKey, DEFAULT_CELL, type ColourCell } from './colourGridKeys';
import { ColourPicker, type ColourPickerProps } from './ColourPicker';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const FAMILIES = ['Red', 'Green', 'Blue', 'Purple', 'Teal'];
const at = (row: number, column: number): ColourCell => ({ row, column });

describe('colourGridKey', () => {
  it.each([
    { key: 'ArrowRight', from: DEFAULT_CELL, to: at(0, 0), toast: '→ — Move right' },
    { key: 'ArrowRight', from: at(2, 4), to: at(2, 0), toast: '→ — Move right' },
    { key: 'ArrowLeft', from: at(-1, 3), to: at(-1, 3), toast: '← — Move left' },
    { key: 'ArrowLeft', from: at(1, 0), to: at(1, 4), toast: '← — Move left' },
    { key: 'ArrowDown', from: at(-1, 3), to: at(0, 3), toast: '↓ — Move down' },
    { key: 'ArrowDown', from: at(4, 4), to: at(-1, 4), toast: '↓ — Move down' },
    { key: 'ArrowDown', from: at(1, 2), to: at(2, 2), toast: '↓ — Move down' },
    { key: 'ArrowUp', from: at(-1, 1), to: at(4, 1), toast: '↑ — Move up' },
    { key: 'ArrowUp', from: at(0, 2), to: at(-1, 2), toast: '↑ — Move up' },
    { key: 'ArrowUp', from: at(3, 2), to: at(2, 2), toast: '↑ — Move up' },
  ])('$key from $from.row/$from.column', ({ key, from, to, toast }) => {
    expect(colourGridKey(key, false, from, FAMILIES, 5)).toEqual({ kind: 'move', cell: to, toast });
  });

  it.each([
    { shift: false, from: DEFAULT_CELL, to: at(0, 0), toast: 'Tab — Next family' },
    { shift: false, from: at(1, 3), to: at(2, 3), toast: 'Tab — Next family' },
    { shift: false, from: at(4, 3), to: at(-1, 3), toast: 'Tab — Next family' },
    { shift: true, from: DEFAULT_CELL, to: at(4, 0), toast: '⇧Tab — Prev family' },
    { shift: true, from: at(0, 2), to: at(4, 2), toast: '⇧Tab — Prev family' },
    { shift: true, from: at(3, 2), to: at(2, 2), toast: '⇧Tab — Prev family' },
  ])('Tab (shift $shift) from $from.row/$from.column', ({ shift, from, to, toast }) => {
    expect(colourGridKey('Tab', shift, from, FAMILIES, 5)).toEqual({ kind: 'move', cell: to, toast });
  });

  it.each([
    { key: 'Enter', from: DEFAULT_CELL, result: { kind: 'select', toast: 'Enter — Default' } },
    { key: ' ', from: at(3, 1), result: { kind: 'select', toast: 'Enter — Purple' } },
    { key: 'Escape', from: at(3, 1), result: { kind: 'close', toast: 'Esc — Close' } },
    { key: 'x', from: at(3, 1), result: null },
  ])('$key', ({ key, from, result }) => {
    expect(colourGridKey(key, false, from, FAMILIES, 5)).toEqual(result);
  });
});

function renderPicker(props: Partial<ColourPickerProps> = {}) {
  const handlers = { onSelect: vi.fn(), onClose: vi.fn(), showToast: vi.fn() };
  render(<ColourPicker open currentColour={null} {...handlers} {...props} />);
  return handlers;
}

const focusedLabel = () => document.activeElement?.getAttribute('aria-label');

describe('ColourPicker', () => {
  it('focuses the default cell 60 ms after opening', () => {
    vi.useFakeTimers();
    renderPicker();
    act(() => vi.advanceTimersByTime(59));
    expect(focusedLabel()).not.toBe('Default (clear)');
    act(() => vi.advanceTimersByTime(1));
    expect(focusedLabel()).toBe('Default (clear)');
  });

  it('walks the grid by keys, keeping the column through the default cell, and selects with Enter', () => {
    vi.useFakeTimers();
    const { onSelect, showToast } = renderPicker();
    act(() => vi.advanceTimersByTime(60));
    const dialog = screen.getByRole('dialog', { name: 'Color picker' });
    const press = (key: string, shiftKey = false) => fireEvent.keyDown(document.activeElement!, { key, shiftKey });
    press('ArrowUp');
    expect(focusedLabel()).toBe('Teal #134e4a');
    press('ArrowLeft');
    expect(focusedLabel()).toBe('Teal #2dd4bf');
    press('ArrowDown');
    expect(focusedLabel()).toBe('Default (clear)');
    press('ArrowDown');
    expect(focusedLabel()).toBe('Red #f87171');
    press('Tab', true);
    expect(focusedLabel()).toBe('Teal #2dd4bf');
    press('Enter');
    expect(onSelect).toHaveBeenLastCalledWith('#2dd4bf');
    expect(showToast).toHaveBeenLastCalledWith('Enter — Teal');
    expect(dialog.querySelectorAll('[tabindex="0"]')).toHaveLength(1);
  });

  it('keeps every key from the page and closes on Escape', () => {
    const { onClose } = renderPicker();
    const reachedWindow = vi.fn();
    window.addEventListener('keydown', reachedWindow);
    const grid = screen.getByRole('button', { name: 'Default (clear)' });
    for (const key of ['ArrowRight', 'c', 'Delete', 'Escape']) fireEvent.keyDown(grid, { key });
    window.removeEventListener('keydown', reachedWindow);
    expect(reachedWindow).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('marks the current colour, and a click reports the swatch or none', () => {
    const { onSelect } = renderPicker({ currentColour: '#0d9488' });
    const active = [...document.querySelectorAll('.mm-cp-swatch.active, .mm-cp-default.active')];
    expect(active.map((cell) => cell.getAttribute('aria-label'))).toEqual(['Teal #0d9488']);
    fireEvent.click(screen.getByRole('button', { name: 'Blue #2563eb' }));
    fireEvent.click(screen.getByRole('button', { name: 'Default (clear)' }));
    expect(onSelect.mock.calls).toEqual([['#2563eb'], [null]]);
  });

  it('shows the value as the tooltip of a hovered swatch', () => {
    renderPicker();
    fireEvent.mouseEnter(screen.getByRole('button', { name: 'Green #16a34a' }));
    expect(screen.getByRole('tooltip').textContent).toBe('#16a34a');
    fireEvent.mouseEnter(screen.getByRole('button', { name: 'Default (clear)' }));
    expect(screen.getByRole('tooltip').textContent).toBe('Default (clear)');
  });
});
