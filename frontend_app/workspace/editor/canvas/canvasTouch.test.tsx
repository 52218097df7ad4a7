// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { useRef, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MapLayout } from '../core/layout';
import { useMapView } from '../core/view/useMapView';
import { SceneStore } from '../render';
import { DOUBLE_TAP_MS, LONG_PRESS_MS } from './timedTaps';
import { useCanvasPointer, type CanvasPointerActions } from './useCanvasPointer';
import { MOBILE_LAYOUT_QUERY, useMobileLayout } from './useMobileLayout';

function pointerActions() {
  return {
    multiSelection: () => [],
    clickNode: vi.fn(),
    doubleClickNode: vi.fn(),
    holdNode: vi.fn(),
    contextMenuNode: vi.fn(),
    clickBackground: vi.fn(),
    pressBackground: vi.fn(),
    marqueeSelect: vi.fn(),
    endDrag: vi.fn(),
  } satisfies CanvasPointerActions;
}

/** A canvas with two nodes, "a" and "b"; it shows its pan and zoom for the assertions. */
function Canvas({ actions, mobileLayout }: { actions: CanvasPointerActions; mobileLayout: boolean }) {
  const svgRef = useRef<SVGSVGElement>(null);
  const view = useMapView(undefined);
  const layoutRef = useRef<MapLayout>(new Map());
  const [scene] = useState(() => new SceneStore({ selectedId: 'root' }));
  const pointer = useCanvasPointer(svgRef, view, layoutRef, () => [], scene, actions, mobileLayout);
  return (
    <svg ref={svgRef} data-testid="canvas" data-pan={`${view.pan.x},${view.pan.y}`} data-zoom={view.zoom} {...pointer.handlers}>
      <g data-node="a">
        <rect data-testid="a" />
      </g>
      <g data-node="b">
        <rect data-testid="b" />
      </g>
    </svg>
  );
}

function setUp(mobileLayout = true) {
  const actions = pointerActions();
  const screen = render(<Canvas actions={actions} mobileLayout={mobileLayout} />);
  const canvas = screen.getByTestId('canvas');
  const view = () => ({ pan: canvas.getAttribute('data-pan'), zoom: Number(canvas.getAttribute('data-zoom')) });
  return { actions, node: (id: string) => screen.getByTestId(id), canvas, view };
}

type Finger = [x: number, y: number];
const touches = (fingers: Finger[]) => ({ touches: fingers.map(([clientX, clientY]) => ({ clientX, clientY })) });

const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('two taps on a node', () => {
  const cases: Array<{ name: string; taps: Array<[node: string, afterMs: number]>; mobileLayout?: boolean; renamed: string[] }> = [
    { name: 'on one node within the window rename it', taps: [['a', 0], ['a', DOUBLE_TAP_MS - 20]], renamed: ['a'] },
    { name: 'exactly the window apart still count', taps: [['a', 0], ['a', DOUBLE_TAP_MS]], renamed: ['a'] },
    { name: 'further apart are two single taps', taps: [['a', 0], ['a', DOUBLE_TAP_MS + 1]], renamed: [] },
    { name: 'on different nodes are two single taps', taps: [['a', 0], ['b', 50]], renamed: [] },
    { name: 'a third quick tap starts a new pair', taps: [['a', 0], ['a', 100], ['a', 100]], renamed: ['a'] },
    { name: 'a slow first tap still pairs with a quick third', taps: [['a', 0], ['a', 500], ['a', 100]], renamed: ['a'] },
    { name: 'in the wide layout do nothing beyond the clicks', taps: [['a', 0], ['a', 50]], mobileLayout: false, renamed: [] },
  ];
  it.each(cases)('$name', ({ taps, mobileLayout = true, renamed }) => {
    const { actions, node } = setUp(mobileLayout);
    for (const [id, afterMs] of taps) {
      vi.advanceTimersByTime(afterMs);
      fireEvent.click(node(id));
    }
    expect(actions.clickNode).toHaveBeenCalledTimes(taps.length);
    expect(actions.doubleClickNode.mock.calls.map(([id]) => id)).toEqual(renamed);
  });

  it('with Ctrl they toggle the multi-selection and never rename', () => {
    const { actions, node } = setUp();
    fireEvent.click(node('a'), { ctrlKey: true });
    fireEvent.click(node('a'), { ctrlKey: true });
    expect(actions.clickNode.mock.calls).toEqual([
      ['a', true],
      ['a', true],
    ]);
    expect(actions.doubleClickNode).not.toHaveBeenCalled();
  });
});

describe('a finger held on a node', () => {
  it('selects it once the hold time has passed, not before', async () => {
    const { actions, node } = setUp();
    fireEvent.touchStart(node('a'), touches([[50, 50]]));
    await wait(LONG_PRESS_MS - 1);
    expect(actions.holdNode).not.toHaveBeenCalled();
    await wait(1);
    expect(actions.holdNode.mock.calls).toEqual([['a']]);
    fireEvent.touchEnd(node('a'), touches([]));
    await wait(LONG_PRESS_MS);
    expect(actions.holdNode).toHaveBeenCalledTimes(1);
  });

  const cancelled: Array<{ name: string; during: (target: HTMLElement) => void }> = [
    { name: 'lifting the finger early', during: (target) => fireEvent.touchEnd(target, touches([])) },
    { name: 'a cancelled touch', during: (target) => fireEvent.touchCancel(target, touches([])) },
    { name: 'moving past the drag threshold', during: (target) => fireEvent.touchMove(target, touches([[55, 50]])) },
    { name: 'a second finger', during: (target) => fireEvent.touchStart(target, touches([[50, 50], [90, 90]])) },
  ];
  it.each(cancelled)('is cancelled by $name', async ({ during }) => {
    const { actions, node } = setUp();
    fireEvent.touchStart(node('a'), touches([[50, 50]]));
    await wait(LONG_PRESS_MS / 2);
    during(node('a'));
    await wait(LONG_PRESS_MS);
    expect(actions.holdNode).not.toHaveBeenCalled();
  });

  it('survives a tremble within the drag threshold', async () => {
    const { actions, node } = setUp();
    fireEvent.touchStart(node('a'), touches([[50, 50]]));
    fireEvent.touchMove(node('a'), touches([[53, 47]]));
    await wait(LONG_PRESS_MS);
    expect(actions.holdNode.mock.calls).toEqual([['a']]);
  });

  it('does nothing in the wide layout or on the background', async () => {
    const wide = setUp(false);
    fireEvent.touchStart(wide.node('a'), touches([[50, 50]]));
    await wait(LONG_PRESS_MS);
    expect(wide.actions.holdNode).not.toHaveBeenCalled();
    cleanup();

    const narrow = setUp();
    fireEvent.touchStart(narrow.canvas, touches([[50, 50]]));
    await wait(LONG_PRESS_MS);
    expect(narrow.actions.holdNode).not.toHaveBeenCalled();
    expect(narrow.actions.pressBackground).toHaveBeenCalledTimes(1);
  });

  it('never fires after the canvas is gone', async () => {
    const { actions, node } = setUp();
    fireEvent.touchStart(node('a'), touches([[50, 50]]));
    cleanup();
    await wait(LONG_PRESS_MS);
    expect(actions.holdNode).not.toHaveBeenCalled();
  });
});

describe('panning and pinching by touch', () => {
  it('a pinch started while panning ends the pan, and the gesture ends with the fingers', () => {
    const { canvas, view } = setUp();
    fireEvent.touchStart(canvas, touches([[100, 100]]));
    fireEvent.touchMove(canvas, touches([[110, 120]]));
    expect(view()).toEqual({ pan: '170,320', zoom: 1 });

    fireEvent.touchStart(canvas, touches([[110, 120], [210, 120]]));
    fireEvent.touchMove(canvas, touches([[110, 120], [260, 120]]));
    expect(view()).toEqual({ pan: '170,320', zoom: 1.5 });

    // The finger left behind pans no more.
    fireEvent.touchEnd(canvas, touches([[110, 120]]));
    fireEvent.touchMove(canvas, touches([[150, 160]]));
    expect(view()).toEqual({ pan: '170,320', zoom: 1.5 });
  });

  it('a pinch reaches beyond the ordinary zoom range only as far as 0.2 and 4', () => {
    const { canvas, view } = setUp();
    fireEvent.touchStart(canvas, touches([[0, 0], [100, 0]]));
    fireEvent.touchMove(canvas, touches([[0, 0], [10, 0]]));
    expect(view().zoom).toBe(0.2);
    fireEvent.touchMove(canvas, touches([[0, 0], [1000, 0]]));
    expect(view().zoom).toBe(4);
  });
});

describe('the touch layout', () => {
  function Probe() {
    return <span data-testid="layout">{useMobileLayout() ? 'narrow' : 'wide'}</span>;
  }

  afterEach(() => {
    delete (window as { matchMedia?: unknown }).matchMedia;
  });

  it('follows the window width while it changes', () => {
    const listeners = new Set<() => void>();
    let narrow = true;
    window.matchMedia = ((query: string) => ({
      get matches() {
        return query === MOBILE_LAYOUT_QUERY && narrow;
      },
      addEventListener: (_: string, listener: () => void) => listeners.add(listener),
      removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
    })) as never;
    const screen = render(<Probe />);
    expect(screen.getByTestId('layout').textContent).toBe('narrow');
    act(() => {
      narrow = false;
      listeners.forEach((listener) => listener());
    });
    expect(screen.getByTestId('layout').textContent).toBe('wide');
    cleanup();
    expect(listeners.size).toBe(0);
  });

  it('is the wide one where the page cannot ask', () => {
    expect(render(<Probe />).getByTestId('layout').textContent).toBe('wide');
  });
});
