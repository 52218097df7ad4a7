// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { useProgressiveCount } from './useProgressiveCount';

describe('progressive row count', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('draws the first rows at once and the rest in later tasks, never more than there are', () => {
    const { result } = renderHook(() => useProgressiveCount(250, 40, 100));
    expect(result.current).toBe(40);
    act(() => vi.advanceTimersToNextTimer());
    expect(result.current).toBe(140);
    act(() => vi.advanceTimersToNextTimer());
    expect(result.current).toBe(240);
    act(() => vi.advanceTimersToNextTimer());
    expect(result.current).toBe(250);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('a short list is drawn whole at once, and a list that grows later is drawn whole too', () => {
    const { result, rerender } = renderHook(({ total }) => useProgressiveCount(total, 40, 100), { initialProps: { total: 3 } });
    expect(result.current).toBe(3);
    expect(vi.getTimerCount()).toBe(0);
    rerender({ total: 90 });
    expect(result.current).toBe(40);
    act(() => vi.runAllTimers());
    expect(result.current).toBe(90);
  });
});
