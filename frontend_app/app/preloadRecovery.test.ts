// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installPreloadRecovery, PRELOAD_ERROR_EVENT, RELOAD_MARKER_KEY } from './preloadRecovery';

const failModuleLoad = async () => {
  window.dispatchEvent(new Event(PRELOAD_ERROR_EVENT, { cancelable: true }));
  // The server's answer is awaited before reloading.
  for (let i = 0; i < 3; i += 1) await Promise.resolve();
};
const answering = () => Promise.resolve(true);

// Each test's recovery listens on the one window; it stops listening when the test ends.
let listening: { mock: { calls: unknown[][] }; mockRestore: () => void };
beforeEach(() => {
  vi.useFakeTimers();
  sessionStorage.clear();
  listening = vi.spyOn(window, 'addEventListener');
});
afterEach(() => {
  for (const [type, listener] of listening.mock.calls) window.removeEventListener(type as string, listener as EventListener);
  listening.mockRestore();
  vi.useRealTimers();
});

describe('module load recovery', () => {
  it('reloads once, then not again until 15 seconds after the start', async () => {
    const reload = vi.fn();
    installPreloadRecovery(reload, answering);
    await failModuleLoad();
    await failModuleLoad();
    expect(reload).toHaveBeenCalledTimes(1);
    expect(sessionStorage.getItem(RELOAD_MARKER_KEY)).toBe('1');

    await vi.advanceTimersByTimeAsync(14_999);
    await failModuleLoad();
    expect(reload).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(sessionStorage.getItem(RELOAD_MARKER_KEY)).toBeNull();
    await failModuleLoad();
    expect(reload).toHaveBeenCalledTimes(2);
  });

  it('does not reload again right after the reload it caused', async () => {
    sessionStorage.setItem(RELOAD_MARKER_KEY, '1');
    const reload = vi.fn();
    installPreloadRecovery(reload, answering);
    await failModuleLoad();
    expect(reload).not.toHaveBeenCalled();
  });

  it('does not reload a page whose server does not answer, and reloads once it answers again', async () => {
    const reload = vi.fn();
    let up = false;
    installPreloadRecovery(reload, () => Promise.resolve(up));
    await failModuleLoad();
    await failModuleLoad();
    expect(reload).not.toHaveBeenCalled();
    expect(sessionStorage.getItem(RELOAD_MARKER_KEY)).toBeNull();
    up = true;
    await failModuleLoad();
    expect(reload).toHaveBeenCalledTimes(1);
  });
});
