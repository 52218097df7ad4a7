// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { removeServiceWorkers } from './removeServiceWorkers';

afterEach(() => {
  Reflect.deleteProperty(navigator, 'serviceWorker');
  vi.unstubAllGlobals();
});

describe('removing service workers on the desktop', () => {
  it('unregisters every registration and deletes every cache', async () => {
    const registrations = [{ unregister: vi.fn(async () => true) }, { unregister: vi.fn(async () => true) }];
    Object.defineProperty(navigator, 'serviceWorker', {
      value: { getRegistrations: async () => registrations },
      configurable: true,
    });
    const deleted: string[] = [];
    vi.stubGlobal('caches', {
      keys: async () => ['workbox-precache-v2', 'qls-images', 'qls-navigations'],
      delete: async (name: string) => deleted.push(name) > 0,
    });
    removeServiceWorkers();
    await vi.waitFor(() => expect(deleted).toEqual(['workbox-precache-v2', 'qls-images', 'qls-navigations']));
    expect(registrations.map((r) => r.unregister.mock.calls.length)).toEqual([1, 1]);
  });

  it('carries on where the platform refuses', async () => {
    Object.defineProperty(navigator, 'serviceWorker', {
      value: { getRegistrations: () => Promise.reject(new Error('not allowed')) },
      configurable: true,
    });
    vi.stubGlobal('caches', { keys: () => Promise.reject(new Error('no storage')), delete: vi.fn() });
    expect(() => removeServiceWorkers()).not.toThrow();
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
});
