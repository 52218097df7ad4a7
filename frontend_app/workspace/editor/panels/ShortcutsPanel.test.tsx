// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useUiPrefsStore, type KeyboardLayout } from '../../../app/stores';
import { ShortcutsPanel } from './ShortcutsPanel';

const initialPrefs = useUiPrefsStore.getState();
beforeEach(() => useUiPrefsStore.setState(initialPrefs, true));
afterEach(cleanup);

const rowsOf = (group: string) =>
  [...screen.getByRole('region', { name: group }).querySelectorAll('.mm-shortcut-row')].map((row) => [
    row.querySelector('kbd')?.textContent,
    row.querySelector('span')?.textContent,
  ]);

describe('ShortcutsPanel', () => {
  it('lists the groups in order, then the selection keys', () => {
    render(<ShortcutsPanel open onClose={vi.fn()} />);
    const headings = [...document.querySelectorAll('.mm-shortcuts-panel h3')].map((h) => h.textContent);
    expect(headings).toEqual(['Nodes', 'Format', 'View', 'Edit', 'Find', 'File', 'Selection']);
    expect(rowsOf('Find')).toEqual([
      ['Ctrl+F', 'Search'],
      ['F1', 'Shortcuts'],
    ]);
    expect(rowsOf('Selection')).toEqual([
      ['↑ ↓ ← →', 'Navigate (spatial)'],
      ['⇧+Arrow', 'Multi-select'],
      ['Ctrl+Click', 'Toggle select'],
      ['⇧+Drag', 'Rectangle select'],
      ['Esc', 'Cancel / Clear'],
    ]);
    expect(rowsOf('Nodes')).toHaveLength(14);
  });

  it.each<{ layout: KeyboardLayout; addChild: string; rename: string; zoomIn: string; back: string }>([
    { layout: 'freemind', addChild: 'Tab / Insert', rename: 'F2', zoomIn: '+ / Alt+↓', back: 'Alt+←' },
    { layout: 'mac', addChild: 'Tab', rename: 'Ctrl+Enter', zoomIn: 'Ctrl++', back: 'Ctrl+[' },
  ])('shows the keys of the $layout layout', ({ layout, addChild, rename, zoomIn, back }) => {
    useUiPrefsStore.setState({ keyboardLayout: layout });
    render(<ShortcutsPanel open onClose={vi.fn()} />);
    const keyOf = (group: string, label: string) => rowsOf(group).find(([, text]) => text === label)?.[0];
    expect([keyOf('Nodes', 'Add child'), keyOf('Nodes', 'Rename'), keyOf('View', 'Zoom in'), keyOf('File', 'Back to lobby')]).toEqual([
      addChild,
      rename,
      zoomIn,
      back,
    ]);
  });

  it('switches Always on with the matching tooltip, and the close button turns it off', () => {
    const onClose = vi.fn();
    render(<ShortcutsPanel open onClose={onClose} />);
    const pin = screen.getByRole('switch', { name: 'Always on' });
    expect([pin.getAttribute('aria-checked'), pin.title]).toEqual(['false', 'Always on: off — a canvas click closes the card']);
    fireEvent.click(pin);
    expect(useUiPrefsStore.getState().shortcutsPinned).toBe(true);
    expect(pin.title).toBe('Always on: the card stays on the canvas and reopens with the editor');
    fireEvent.click(screen.getByRole('button', { name: 'Close shortcuts' }));
    expect(useUiPrefsStore.getState().shortcutsPinned).toBe(false);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('stores every position of a header drag, kept inside its container', () => {
    render(
      <div>
        <ShortcutsPanel open onClose={vi.fn()} />
      </div>,
    );
    const panel = document.querySelector('.mm-shortcuts-panel') as HTMLElement;
    // jsdom lays nothing out: the panel is 300 x 200 at (100, 50) in a 1000 x 700 window.
    panel.getBoundingClientRect = () => ({ left: 100, top: 50, width: 300, height: 200 }) as DOMRect;
    const header = panel.querySelector('header')!;
    fireEvent.mouseDown(header, { button: 0, clientX: 110, clientY: 60 });
    const moves: [number, number, { x: number; y: number } | null][] = [
      [210, 160, { x: 200, y: 150 }],
      [-50, -50, { x: 8, y: 8 }],
    ];
    for (const [x, y, stored] of moves) {
      act(() => {
        window.dispatchEvent(new MouseEvent('mousemove', { clientX: x, clientY: y }));
      });
      expect(useUiPrefsStore.getState().shortcutsPos).toEqual(stored);
    }
    expect(panel.style.left).toBe('8px');
    fireEvent.mouseUp(window);
    window.dispatchEvent(new MouseEvent('mousemove', { clientX: 400, clientY: 400 }));
    expect(useUiPrefsStore.getState().shortcutsPos).toEqual({ x: 8, y: 8 });
  });

  it('starts no drag from the header buttons', () => {
    render(<ShortcutsPanel open onClose={vi.fn()} />);
    fireEvent.mouseDown(screen.getByRole('switch', { name: 'Always on' }), { button: 0, clientX: 10, clientY: 10 });
    window.dispatchEvent(new MouseEvent('mousemove', { clientX: 300, clientY: 300 }));
    expect(useUiPrefsStore.getState().shortcutsPos).toBeNull();
  });

  it('draws nothing while closed', () => {
    render(<ShortcutsPanel open={false} onClose={vi.fn()} />);
    expect(document.querySelector('.mm-shortcuts-panel')).toBeNull();
  });
});
