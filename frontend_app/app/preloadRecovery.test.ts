// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installPreloadRecovery, PRELOAD_ERROR_EVENT, RELOAD_MARKER_KEY } from './preloadRecovery';

const failModuleLoad = () => window.dispatchEvent(new Event(PRELOAD_ERROR_EVENT, { cancelable: true }));

beforeEach(() => {
  vi.useFakeTimers();
  sessionStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('module load recovery', () => {
  it('reloads once, then not again until 15 seconds after the start', () => {
    const reload = vi.fn();
    installPreloadRecovery(reload);
    failModuleLoad();
    failModuleLoad();
    expect(reload).toHaveBeenCalledTimes(1);
    expect(sessionStorage.getItem(RELOAD_MARKER_KEY)).toBe('1');

    vi.advanceTimersByTime(14_999);
    failModuleLoad();
    expect(reload).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1);
    expect(sessionStorage.getItem(RELOAD_MARKER_KEY)).toBeNull();
    failModuleLoad();
    expect(reload).toHaveBeenCalledTimes(2);
  });

  it('does not reload again right after the reload it caused', () => {
    sessionStorage.setItem(RELOAD_MARKER_KEY, '1');
    const reload = vi.fn();
    installPreloadRecovery(reload);
    failModuleLoad();
    expect(reload).not.toHaveBeenCalled();
  });
});
