// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MapDocument } from '../../workspace/document';
import { PublicMindMapViewer } from './PublicMindMapViewer';

let size = { width: 0, height: 0 };
const observers: Array<() => void> = [];
class StubObserver {
  constructor(private readonly callback: () => void) {
    observers.push(() => this.callback());
  }
  observe() {
    this.callback();
  }
  disconnect() {}
}

const tree: MapDocument = {
  version: 'tree',
  root: {
    id: 'root',
    text: 'Root',
    children: [
      { id: 'a', text: 'Alpha', collapsed: true, children: [{ id: 'a1', text: 'Leaf one' }, { id: 'a2', text: 'Leaf two' }] },
      { id: 'b', text: 'Beta' },
    ],
  },
} as MapDocument;

const transformOf = (container: HTMLElement) => container.querySelector('.mm-public-viewer__canvas > g')!.getAttribute('transform')!;
const node = (container: HTMLElement, id: string) => container.querySelector(`[data-node-id="${id}"]`)!;

beforeEach(() => {
  size = { width: 0, height: 0 };
  observers.length = 0;
  vi.stubGlobal('ResizeObserver', StubObserver);
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(() => size.width);
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(() => size.height);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

function shown(width = 800, height = 600) {
  size = { width, height };
  return render(<PublicMindMapViewer tree={tree} />).container;
}

describe('PublicMindMapViewer', () => {
  it('waits for a size before the first fit, then fits once it has one', () => {
    const { container } = render(<PublicMindMapViewer tree={tree} />);
    expect(transformOf(container)).toBe('translate(0, 0) scale(1)');
    size = { width: 800, height: 600 };
    act(() => observers.forEach((notify) => notify()));
    expect(transformOf(container)).not.toBe('translate(0, 0) scale(1)');
  });

  it('shows a document folded in its own file fully expanded', () => {
    const container = shown();
    expect(node(container, 'a1')).not.toBeNull();
    expect(node(container, 'a').querySelector('.mm-public-viewer__toggle text')!.textContent).toBe('−');
  });

  it('re-fits after folding, but not after a node drag, which offers to undo the moves', () => {
    const container = shown();
    const viewer = container.querySelector('.mm-public-viewer')!;
    fireEvent.pointerDown(node(container, 'b').querySelector('rect')!, { pointerId: 1, clientX: 10, clientY: 10 });
    fireEvent.pointerMove(viewer, { pointerId: 1, clientX: 60, clientY: 90 });
    fireEvent.pointerUp(viewer, { pointerId: 1 });
    const afterDrag = transformOf(container);
    expect(node(container, 'b').classList.contains('is-selected')).toBe(true);
    expect(container.querySelector('[aria-label="Undo node moves"]')).not.toBeNull();

    fireEvent.click(node(container, 'a').querySelector('.mm-public-viewer__toggle')!);
    expect(node(container, 'a1')).toBeNull();
    expect(node(container, 'a').querySelector('.mm-public-viewer__toggle text')!.textContent).toBe('2');
    expect(transformOf(container)).not.toBe(afterDrag);

    fireEvent.click(container.querySelector('[aria-label="Undo node moves"]')!);
    expect(container.querySelector('[aria-label="Undo node moves"]')).toBeNull();
  });

  it('focuses a branch on double-click but not a leaf, and shows the whole map again from the chip', () => {
    const container = shown();
    fireEvent.doubleClick(node(container, 'b').querySelector('rect')!);
    expect(container.querySelector('.mm-public-viewer__focus-exit')).toBeNull();
    fireEvent.doubleClick(node(container, 'a').querySelector('rect')!);
    const chip = container.querySelector('.mm-public-viewer__focus-exit')!;
    expect(chip.textContent).toBe('Focused on “Alpha” · show all');
    expect(node(container, 'root')).toBeNull();
    const focused = node(container, 'a').querySelector('rect')!;
    expect(Number(focused.getAttribute('rx'))).toBe(Number(focused.getAttribute('height')) / 2);
    fireEvent.click(chip);
    expect(node(container, 'root')).not.toBeNull();
  });

  it('zooms with the buttons about the centre and stops at the largest scale', () => {
    const container = shown();
    const zoomIn = container.querySelector('[aria-label="Zoom in"]')!;
    for (let i = 0; i < 20; i += 1) fireEvent.click(zoomIn);
    expect(transformOf(container)).toMatch(/scale\(4\)$/);
  });

  it('draws only the part of a tall map around the screen, and what a pan brings into view', () => {
    size = { width: 800, height: 600 };
    const children = Array.from({ length: 300 }, (_, i) => ({ id: `c${i}`, text: `Child ${i}` }));
    const { container } = render(<PublicMindMapViewer tree={{ version: 'tree', root: { id: 'root', text: 'Tall', children } } as MapDocument} />);
    const drawn = () => container.querySelectorAll('.mm-public-viewer__node').length;
    expect(node(container, 'root')).not.toBeNull();
    expect(node(container, 'c0')).toBeNull();
    expect(drawn()).toBeGreaterThan(50);
    expect(drawn()).toBeLessThan(250);

    const viewer = container.querySelector('.mm-public-viewer')!;
    fireEvent.pointerDown(viewer, { pointerId: 1, clientX: 400, clientY: 0 });
    fireEvent.pointerMove(viewer, { pointerId: 1, clientX: 400, clientY: 1000 });
    fireEvent.pointerUp(viewer, { pointerId: 1 });
    expect(node(container, 'c0')).not.toBeNull();
    expect(node(container, 'c299')).toBeNull();
  });
});
