// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useMapView } from './useMapView';

type View = ReturnType<typeof useMapView>;

describe('useMapView', () => {
  it('answers the same object until the view moves, so handlers built on it keep their identity', () => {
    const { result, rerender } = renderHook(() => useMapView({ pan: { x: 10, y: 20 }, zoom: 1 }));
    const first = result.current;
    rerender();
    expect(result.current).toBe(first);
    act(() => result.current.nudgePan(0, 0));
    expect(result.current).toBe(first);
  });

  it.each<[string, (view: View) => void]>([
    ['a pan', (view) => view.nudgePan(5, 0)],
    ['a zoom', (view) => view.zoomBy(0.15)],
    ['a new view', (view) => view.applyView({ pan: { x: 0, y: 0 }, zoom: 2 })],
  ])('answers a new object with the new values after %s', (_label, move) => {
    const { result } = renderHook(() => useMapView({ pan: { x: 10, y: 20 }, zoom: 1 }));
    const first = result.current;
    act(() => move(result.current));
    expect(result.current).not.toBe(first);
    expect({ pan: result.current.pan, zoom: result.current.zoom }).not.toEqual({ pan: first.pan, zoom: first.zoom });
    expect(result.current.zoomBy).toBe(first.zoomBy);
  });
});

describe('useMapView gestures', () => {
  const start = () => renderHook(() => useMapView({ pan_x: 100, pan_y: 50, zoom: 1 })).result;

  it('pans by the pointer movement since the previous point, only while a pan is on', () => {
    const view = start();
    let moved: boolean | undefined;
    act(() => {
      moved = view.current.continuePan(10, 10);
    });
    expect(moved).toBe(false);
    act(() => view.current.beginPan(10, 10));
    act(() => {
      moved = view.current.continuePan(15, 7);
    });
    act(() => view.current.continuePan(20, 7));
    expect([moved, view.current.isPanning(), view.current.pan]).toEqual([true, true, { x: 110, y: 47 }]);
    act(() => view.current.endPan());
    expect([view.current.isPanning(), view.current.continuePan(30, 30)]).toEqual([false, false]);
  });

  it('pinches from the zoom at its start, ending any pan, within 0.2..4', () => {
    const view = start();
    act(() => view.current.beginPan(0, 0));
    act(() => view.current.beginPinch({ x: 0, y: 0 }, { x: 100, y: 0 }));
    expect(view.current.isPanning()).toBe(false);
    act(() => view.current.continuePinch({ x: 0, y: 0 }, { x: 250, y: 0 }));
    expect(view.current.zoom).toBe(2.5);
    act(() => view.current.continuePinch({ x: 0, y: 0 }, { x: 0, y: 900 }));
    expect(view.current.zoom).toBe(4);
    act(() => view.current.continuePinch({ x: 0, y: 0 }, { x: 5, y: 0 }));
    expect(view.current.zoom).toBe(0.2);
    act(() => view.current.endGesture());
    let pinched: boolean | undefined;
    act(() => {
      pinched = view.current.continuePinch({ x: 0, y: 0 }, { x: 300, y: 0 });
    });
    expect([pinched, view.current.zoom]).toEqual([false, 0.2]);
    // Every other path keeps 0.3..3.
    act(() => view.current.zoomBy(0));
    expect(view.current.zoom).toBe(0.3);
  });

  it('starts from the stored view and converts screen points with the current pan and zoom', () => {
    const view = start();
    act(() => view.current.applyView({ pan: { x: 20, y: 40 }, zoom: 2 }));
    expect(view.current.toCanvas(120, 140, { left: 0, top: 0 })).toEqual({ x: 50, y: 50 });
    const fresh = start();
    expect([fresh.current.pan, fresh.current.zoom]).toEqual([{ x: 100, y: 50 }, 1]);
  });
});
