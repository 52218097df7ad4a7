import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OfflineSyncStore } from './OfflineSyncStore';
import { OfflineVaultCache } from './OfflineVaultCache';
import type { SyncStatus } from './syncStatus';
import { FakeVaultService, savedBytes, savedRecord } from './testing/fakeVaultService';

interface Harness {
  service: FakeVaultService;
  store: OfflineSyncStore;
  cache: OfflineVaultCache;
  statuses: SyncStatus[];
  setOnline(online: boolean): void;
  setAccount(account: string | null): void;
  save(id: string, n: number): Promise<void>;
}

function harness(factory = new IDBFactory()): Harness {
  let online = true;
  let account: string | null = 'alice';
  let clock = 1_000;
  const service = new FakeVaultService();
  const cache = new OfflineVaultCache({ accountOf: () => account, factory, now: () => clock });
  const store = new OfflineSyncStore({ service, cache, isOnline: () => online, now: () => ++clock });
  const statuses: SyncStatus[] = [];
  store.onStatusChange((status) => statuses.push(status));
  return {
    service,
    store,
    cache,
    statuses,
    setOnline: (value) => {
      online = value;
    },
    setAccount: (value) => {
      account = value;
    },
    // A save as the editor makes it: the record first, then the sealed bytes.
    save: async (id, n) => {
      await store.updateVault(id, savedRecord(n));
      await store.uploadBlob(id, savedBytes(n));
    },
  };
}

/** Opens a vault through the store as the editor does: record, then bytes. */
async function open(store: OfflineSyncStore, id: string) {
  const detail = await store.getVault(id);
  const bytes = await store.downloadBlob(id);
  return { dek: detail.wrapped_dek, save: bytes[0] };
}

/** A store that opened vault v1 (save 1) online and has just gone offline. */
async function offlineAfterOpening(): Promise<Harness> {
  const h = harness();
  h.service.addVault('v1', 1);
  await open(h.store, 'v1');
  h.setOnline(false);
  return h;
}

describe('OfflineSyncStore operations online and offline', () => {
  let h: Harness;
  beforeEach(() => {
    h = harness();
    h.service.addVault('v1', 1);
  });

  it.each([
    ['createVault', (s: OfflineSyncStore) => s.createVault(savedRecord(9)), 'Creating a new vault requires an internet connection.'],
    ['deleteVault', (s: OfflineSyncStore) => s.deleteVault('v1'), 'Deleting a vault requires an internet connection.'],
    ['listVaults', (s: OfflineSyncStore) => s.listVaults(), 'Vault list is not available offline. Connect to the internet to load your vaults.'],
    ['getVault', (s: OfflineSyncStore) => s.getVault('v1'), 'This vault is not available offline. Connect to the internet to open it.'],
    [
      'downloadBlob',
      (s: OfflineSyncStore) => s.downloadBlob('v1'),
      'Vault data is not cached for offline use. Open this vault once while online to enable offline access.',
    ],
  ])('offline %s with nothing cached fails with its message, reaches no service and queues nothing', async (_op, call, message) => {
    h.setOnline(false);
    await expect(call(h.store)).rejects.toThrow(message);
    expect(h.service.calls).toEqual([]);
    expect(await h.cache.getPendingCount()).toBe(0);
  });

  it('caches what it reads online and answers it offline', async () => {
    const list = await h.store.listVaults();
    expect(await open(h.store, 'v1')).toEqual({ dek: 'dek-1', save: 1 });
    h.setOnline(false);
    h.service.calls.length = 0;
    expect(await h.store.listVaults()).toEqual(list);
    expect(await open(h.store, 'v1')).toEqual({ dek: 'dek-1', save: 1 });
    expect(await h.store.getStorage()).toEqual({ vaults: [], total_bytes: 0 });
    expect(h.service.calls).toEqual([]);
  });

  it('online passes every operation to the service, and a deleted vault leaves the cache', async () => {
    await open(h.store, 'v1');
    expect((await h.store.createVault(savedRecord(5))).id).toBe('created-2');
    await h.store.updateMeta('v1', { vault_color: '#112233' });
    expect(await h.store.getStorage()).toEqual({ vaults: [], total_bytes: 42 });
    await h.store.deleteVault('v1');
    h.setOnline(false);
    await expect(h.store.getVault('v1')).rejects.toThrow('not available offline');
    await expect(h.store.downloadBlob('v1')).rejects.toThrow('not cached for offline use');
  });

  it('online failures reach the caller unchanged and queue nothing', async () => {
    h.service.failTimes('uploadBlob', 1);
    await expect(h.save('v1', 2)).rejects.toThrow('uploadBlob refused');
    expect(await h.cache.getPendingCount()).toBe(0);
  });

  it('online save caches the stored record and bytes, so the vault opens offline with it', async () => {
    await open(h.store, 'v1');
    await h.save('v1', 2);
    expect(h.store.status.lastSyncedAt).not.toBeNull();
    h.setOnline(false);
    expect(await open(h.store, 'v1')).toEqual({ dek: 'dek-2', save: 2 });
  });

  it('offline save queues record and bytes together and reopens with the edit', async () => {
    await open(h.store, 'v1');
    h.setOnline(false);
    await h.save('v1', 2);
    expect(h.store.status.pendingCount).toBe(2);
    expect((await h.cache.getSyncQueue()).map((entry) => entry.op)).toEqual(['updateVault', 'uploadBlob']);
    expect(await open(h.store, 'v1')).toEqual({ dek: 'dek-2', save: 2 });
  });

  it('offline renames are queued one by one', async () => {
    h.setOnline(false);
    await h.store.updateMeta('v1', { title_encrypted: 'a' });
    await h.store.updateMeta('v1', { title_encrypted: 'b' });
    expect(h.store.status.pendingCount).toBe(2);
  });

  it('offline save whose cache write fails is a failed save and queues nothing', async () => {
    await open(h.store, 'v1');
    h.setOnline(false);
    const put = vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    try {
      await expect(h.save('v1', 2)).rejects.toThrow('Save failed');
    } finally {
      put.mockRestore();
    }
    expect(await h.cache.getPendingCount()).toBe(0);
    expect(await open(h.store, 'v1')).toEqual({ dek: 'dek-1', save: 1 });
  });
});

describe('OfflineSyncStore drain', () => {
  let h: Harness;
  beforeEach(async () => {
    h = await offlineAfterOpening();
  });

  it('sends a vault queued offline in order and ends idle with nothing pending', async () => {
    await h.store.updateMeta('v1', { vault_color: '#abcdef' });
    await h.save('v1', 2);
    h.setOnline(true);
    h.service.calls.length = 0;
    await h.store.drainSyncQueue();
    expect(h.service.calls).toEqual(['getVault v1', 'updateMeta v1', 'updateVault v1', 'uploadBlob v1', 'getVault v1']);
    expect(h.service.current('v1').save).toBe(2);
    expect(h.service.opens('v1')).toBe(true);
    expect(h.store.status).toMatchObject({ state: 'idle', pendingCount: 0 });
    expect(h.store.status.lastSyncedAt).not.toBeNull();
    expect(h.statuses.map((status) => status.state)).toContain('syncing');
  });

  it('ten offline saves keep one pair queued and make one service version that opens', async () => {
    for (let n = 2; n <= 11; n++) await h.save('v1', n);
    expect(h.store.status.pendingCount).toBe(2);
    h.setOnline(true);
    await h.store.drainSyncQueue();
    expect(h.service.current('v1')).toMatchObject({ save: 11, uploads: 2 });
    expect(h.service.opens('v1')).toBe(true);
  });

  it('does nothing offline, and two drains started together send every entry once', async () => {
    await h.save('v1', 2);
    await h.store.drainSyncQueue();
    expect(h.service.calls).toEqual(['getVault v1', 'downloadBlob v1']);
    h.setOnline(true);
    h.service.calls.length = 0;
    await Promise.all([h.store.drainSyncQueue(), h.store.drainSyncQueue()]);
    expect(h.service.calls.filter((call) => call === 'uploadBlob v1')).toHaveLength(1);
    expect(h.service.calls.filter((call) => call === 'updateVault v1')).toHaveLength(1);
  });

  it('a blob never fetched online is sent without a conflict check', async () => {
    h.service.addVault('v2', 1);
    await h.save('v2', 3);
    h.setOnline(true);
    h.service.calls.length = 0;
    await h.store.drainSyncQueue();
    expect(h.service.calls).toEqual(['updateVault v2', 'uploadBlob v2', 'getVault v2']);
    expect(h.service.opens('v2')).toBe(true);
  });

  it('a failing upload keeps record and bytes together; both are dropped after the third failure, which is no success', async () => {
    h.service.addVault('v2', 1);
    await h.save('v1', 2);
    await h.store.updateMeta('v2', { vault_color: '#000000' });
    h.setOnline(true);
    h.service.failTimes('uploadBlob', 3);
    h.service.failTimes('updateMeta', 3);

    await h.store.drainSyncQueue();
    expect(h.store.status).toMatchObject({ state: 'error', pendingCount: 3 });
    expect(h.service.opens('v1')).toBe(true);
    await h.store.drainSyncQueue();
    expect(h.store.status).toMatchObject({ state: 'error', pendingCount: 3 });
    await h.store.drainSyncQueue();
    expect(h.store.status).toMatchObject({ state: 'error', pendingCount: 0 });
    expect(h.service.current('v1').save).toBe(1);
    expect(h.service.opens('v1')).toBe(true);
  });

  it('a vault the service cannot be asked about is held, and that counts as a failed run of its save', async () => {
    await h.save('v1', 2);
    h.setOnline(true);
    h.service.calls.length = 0;
    h.service.failTimes('getVault', 1);
    await h.store.drainSyncQueue();
    expect(h.service.calls).toEqual(['getVault v1']);
    expect(h.store.status).toMatchObject({ state: 'error', pendingCount: 2 });
    expect((await h.cache.getSyncQueue()).map((entry) => entry.attempts)).toEqual([1, 1]);
  });

  it('the third failure reports an error while a younger entry remains', async () => {
    h.service.addVault('v2', 1);
    await h.save('v1', 2);
    h.setOnline(true);
    h.service.failTimes('uploadBlob', 3);
    await h.store.drainSyncQueue();
    h.setOnline(false);
    await h.store.updateMeta('v2', { vault_color: '#000000' });
    h.setOnline(true);
    h.service.failTimes('updateMeta', 2);
    await h.store.drainSyncQueue();
    await h.store.drainSyncQueue();
    expect(h.store.status).toMatchObject({ state: 'error', pendingCount: 1 });
    expect((await h.cache.getSyncQueue()).map((entry) => entry.op)).toEqual(['updateMeta']);
    await h.store.drainSyncQueue();
    expect(h.store.status).toMatchObject({ state: 'idle', pendingCount: 0 });
  });

  it('online, a vault with a queued save opens with it, and its next save waits behind it and follows in a drain', async () => {
    await h.save('v1', 2);
    h.setOnline(true);
    h.service.calls.length = 0;
    expect(await open(h.store, 'v1')).toEqual({ dek: 'dek-2', save: 2 });
    await h.save('v1', 3);
    await vi.waitFor(() => expect(h.store.status).toMatchObject({ state: 'idle', pendingCount: 0 }));
    expect(h.service.calls.filter((call) => call === 'uploadBlob v1')).toHaveLength(1);
    expect(h.service.current('v1').save).toBe(3);
    expect(h.service.opens('v1')).toBe(true);
  });
});

describe('OfflineSyncStore conflicts', () => {
  let h: Harness;
  beforeEach(async () => {
    h = await offlineAfterOpening();
    await h.save('v1', 2);
    await h.store.updateMeta('v1', { vault_color: '#abcdef' });
    h.service.saveElsewhere('v1', 5);
    h.setOnline(true);
    h.service.calls.length = 0;
    await h.store.drainSyncQueue();
  });

  it('holds every entry of a vault whose service blob changed and reports it', async () => {
    expect(h.service.calls).toEqual(['getVault v1']);
    expect(h.store.status).toMatchObject({ state: 'conflict', conflictVaultId: 'v1', pendingCount: 3 });
    expect(h.service.current('v1').save).toBe(5);
    await h.store.drainSyncQueue();
    expect(h.store.status.state).toBe('conflict');
    expect((await h.cache.getSyncQueue()).every((entry) => entry.attempts === 0)).toBe(true);
  });

  it('"local" sends the offline edits over the service version', async () => {
    await h.store.resolveConflict('v1', 'local');
    expect(h.service.current('v1').save).toBe(2);
    expect(h.service.opens('v1')).toBe(true);
    expect(h.store.status).toMatchObject({ state: 'idle', pendingCount: 0 });
  });

  it('"local" whose upload fails reports an error and keeps the entries', async () => {
    h.service.failTimes('uploadBlob', 1);
    await h.store.resolveConflict('v1', 'local');
    expect(h.store.status).toMatchObject({ state: 'error', pendingCount: 2 });
    expect(h.service.opens('v1')).toBe(true);
  });

  it('"server" drops the offline edits and caches the service version for the next open', async () => {
    await h.store.resolveConflict('v1', 'server');
    expect(h.store.status).toMatchObject({ state: 'idle', pendingCount: 0 });
    expect(h.service.current('v1').save).toBe(5);
    h.setOnline(false);
    expect(await open(h.store, 'v1')).toEqual({ dek: 'dek-5', save: 5 });
  });
});

describe('OfflineSyncStore accounts', () => {
  it('keeps each account to its own cache and queue', async () => {
    const h = harness();
    h.service.addVault('v1', 1);
    await open(h.store, 'v1');
    await h.store.listVaults();
    h.setOnline(false);
    await h.save('v1', 2);

    h.setAccount('bob');
    await expect(h.store.listVaults()).rejects.toThrow('Vault list is not available offline');
    await expect(h.store.getVault('v1')).rejects.toThrow('not available offline');
    h.setOnline(true);
    h.service.calls.length = 0;
    await h.store.drainSyncQueue();
    expect(h.service.calls).toEqual([]);
    expect(h.store.status.pendingCount).toBe(0);

    h.setAccount('alice');
    await h.store.drainSyncQueue();
    expect(h.service.current('v1').save).toBe(2);
  });

  it('without a signed-in account nothing is cached or queued', async () => {
    const h = harness();
    h.service.addVault('v1', 1);
    h.setAccount(null);
    await expect(open(h.store, 'v1')).resolves.toEqual({ dek: 'dek-1', save: 1 });
    h.setOnline(false);
    await expect(h.save('v1', 2)).rejects.toThrow('Save failed');
  });
});

describe('OfflineSyncStore status', () => {
  afterEach(() => vi.restoreAllMocks());

  it('tells a new listener at once and reads the queue length on creation', async () => {
    const factory = new IDBFactory();
    const first = harness(factory);
    first.service.addVault('v1', 1);
    first.setOnline(false);
    await first.save('v1', 2);

    const second = harness(factory);
    expect(second.statuses[0]).toEqual({ state: 'idle', pendingCount: 0, lastSyncedAt: null });
    await vi.waitFor(() => expect(second.store.status.pendingCount).toBe(2));
    const removed = vi.fn();
    second.store.onStatusChange(removed)();
    expect(removed).toHaveBeenCalledTimes(1);
  });

  it('a database that cannot open fails cache work for good, and drains as a failed sync, while online work still reaches the service', async () => {
    const open = vi.fn(() => {
      const request = {} as IDBOpenDBRequest;
      queueMicrotask(() => (request.onerror as () => void)());
      return request;
    });
    const h = harness({ open } as unknown as IDBFactory);
    h.service.addVault('v1', 1);
    expect(await h.store.listVaults()).toHaveLength(1);
    await expect(h.cache.getPendingCount()).rejects.toThrow('IndexedDB open failed');
    await expect(h.cache.getPendingCount()).rejects.toThrow('IndexedDB open failed');
    expect(open).toHaveBeenCalledTimes(1);
    await h.store.drainSyncQueue();
    expect(h.store.status).toMatchObject({ state: 'error', lastSyncedAt: null });
  });
});
