// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { notifyPendingWorkChanged, registerPendingWork } from '../pendingWork';

type Listener = (event: { isUpdate?: boolean; isExternal?: boolean }) => void;
const workbox = vi.hoisted(() => ({ listeners: [] as Listener[], options: [] as unknown[], register: vi.fn() }));

vi.mock('workbox-window', () => ({
  Workbox: class {
    constructor(url: string, options: unknown) {
      workbox.options.push({ url, options });
    }
    addEventListener(name: string, listener: Listener) {
      if (name === 'activated') workbox.listeners.push(listener);
    }
    register() {
      return workbox.register();
    }
  },
}));

const { registerServiceWorker } = await import('./registerServiceWorker');
const activate = (event: { isUpdate?: boolean; isExternal?: boolean }) => workbox.listeners.forEach((l) => l(event));

beforeEach(() => {
  workbox.listeners.length = 0;
  workbox.options.length = 0;
  workbox.register.mockResolvedValue(undefined);
  Object.defineProperty(navigator, 'serviceWorker', { value: {}, configurable: true });
});
afterEach(() => {
  Reflect.deleteProperty(navigator, 'serviceWorker');
});

describe('service worker registration', () => {
  it('registers /sw.js for the whole origin as a classic worker', () => {
    registerServiceWorker(vi.fn());
    expect(workbox.options).toEqual([{ url: '/sw.js', options: { scope: '/', type: 'classic' } }]);
    expect(workbox.register).toHaveBeenCalledTimes(1);
  });

  it.each([
    [{ isUpdate: false, isExternal: false }, 0],
    [{ isUpdate: true }, 1],
    [{ isExternal: true }, 1],
  ])('an activation %j reloads %i time(s)', (event, reloads) => {
    const reload = vi.fn();
    registerServiceWorker(reload);
    activate(event);
    activate(event);
    expect(reload).toHaveBeenCalledTimes(reloads);
  });

  it('puts the reload off while work is unsaved', () => {
    let unsaved = true;
    const unregister = registerPendingWork({ isPending: () => unsaved, finish: async () => {} });
    const reload = vi.fn();
    registerServiceWorker(reload);
    activate({ isUpdate: true });
    notifyPendingWorkChanged();
    expect(reload).not.toHaveBeenCalled();
    unsaved = false;
    notifyPendingWorkChanged();
    expect(reload).toHaveBeenCalledTimes(1);
    unregister();
  });

  it('ignores a failed registration', async () => {
    workbox.register.mockRejectedValue(new Error('blocked'));
    expect(() => registerServiceWorker(vi.fn())).not.toThrow();
    await Promise.resolve();
  });
});
