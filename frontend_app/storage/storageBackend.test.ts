// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LocalVaultStore } from './LocalVaultStore';
import { ServerVaultStore } from './ServerVaultStore';
import { OfflineSyncStore } from './offline/OfflineSyncStore';
import { getOfflineSyncStore, getStorageBackend, isStandalone } from './storageBackend';

describe('getStorageBackend', () => {
  it('keeps one service back end for every kind but "local", and one local back end', () => {
    const server = getStorageBackend();
    expect(server).toBeInstanceOf(ServerVaultStore);
    for (const kind of ['server', null, 'offline', '']) expect(getStorageBackend(kind)).toBe(server);
    const local = getStorageBackend('local');
    expect(local).toBeInstanceOf(LocalVaultStore);
    expect(getStorageBackend('local')).toBe(local);
  });
});

describe('getOfflineSyncStore', () => {
  it('keeps one offline store for the page, apart from the service back end', () => {
    const offline = getOfflineSyncStore();
    expect(offline).toBeInstanceOf(OfflineSyncStore);
    expect(getOfflineSyncStore()).toBe(offline);
    expect(offline).not.toBe(getStorageBackend());
  });
});

describe('isStandalone', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    delete (window as { matchMedia?: unknown }).matchMedia;
  });

  function displayMode(standalone: boolean) {
    window.matchMedia = ((query: string) => ({ matches: standalone && query === '(display-mode: standalone)' })) as never;
  }

  it.each([
    ['an ordinary tab', () => displayMode(false), false],
    ['a window of the installed app', () => displayMode(true), true],
    ['a home-screen app', () => vi.stubGlobal('navigator', { ...navigator, standalone: true }), true],
    ['a browser without display-mode queries', () => undefined, false],
  ])('%s', (_name, setUp, expected) => {
    setUp();
    expect(isStandalone()).toBe(expected);
  });
});
