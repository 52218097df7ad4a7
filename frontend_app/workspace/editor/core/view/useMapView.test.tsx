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
