import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it } from 'vitest';
import type { VaultDetail } from '../records';
import { OfflineVaultCache } from './OfflineVaultCache';
import { savedBytes, savedRecord } from './testing/fakeVaultService';

function detail(n: number, version: string | null): VaultDetail {
  return { id: 'v1', ...savedRecord(n), created_at: 'c', updated_at: 'u', minio_version_id: version };
}

describe('OfflineVaultCache', () => {
  let cache: OfflineVaultCache;
  beforeEach(() => {
    cache = new OfflineVaultCache({ accountOf: () => 'alice', factory: new IDBFactory(), now: () => 5 });
  });

  it('answers records without its own bookkeeping, and null for what it never cached', async () => {
    expect(await cache.getVaultMeta('v1')).toBeNull();
    expect(await cache.getBlob('v1')).toBeNull();
    expect(await cache.getVaultList()).toBeNull();
    await cache.acceptServerState(detail(1, 'A'), savedBytes(1));
    expect(await cache.getVaultMeta('v1')).toEqual(detail(1, 'A'));
    expect(await cache.getBlob('v1')).toEqual({ id: 'v1', buf: savedBytes(1), version_id: 'A', cached_at: 5 });
  });

  it('a queued save keeps the version its first bytes were built on, however many follow', async () => {
    await cache.acceptServerState(detail(1, 'A'), savedBytes(1));
    await cache.queueSave('v1', savedRecord(2), savedBytes(2));
    await cache.queueSave('v1', savedRecord(3), savedBytes(3));
    const queue = await cache.getSyncQueue();
    expect(queue.map((entry) => [entry.op, entry.base_version_id ?? null])).toEqual([
      ['updateVault', null],
      ['uploadBlob', 'A'],
    ]);
    expect(queue[1].buf).toEqual(savedBytes(3));
    expect((await cache.getVaultMeta('v1'))?.wrapped_dek).toBe('dek-3');
    expect(await cache.getBlob('v1')).toMatchObject({ buf: savedBytes(3), version_id: 'A' });
  });

  it('while a save is queued, records and bytes read from the service leave the queued ones cached', async () => {
    await cache.acceptServerState(detail(1, 'A'), savedBytes(1));
    await cache.queueSave('v1', savedRecord(2), savedBytes(2));
    await cache.setVaultMeta(detail(7, 'B'));
    await cache.setDownloadedBlob('v1', savedBytes(7));
    expect((await cache.getVaultMeta('v1'))?.wrapped_dek).toBe('dek-2');
    expect((await cache.getBlob('v1'))?.buf).toEqual(savedBytes(2));
  });

  it('a save sent while a newer one waits rebases the newer one on the stored version', async () => {
    await cache.acceptServerState(detail(1, 'A'), savedBytes(1));
    await cache.queueSave('v1', savedRecord(2), savedBytes(2));
    const sent = (await cache.getSyncQueue()).map((entry) => entry.seq);
    await cache.queueSave('v1', savedRecord(3), savedBytes(3));
    await cache.acceptServerState(detail(2, 'B'), savedBytes(2), sent);
    const queue = await cache.getSyncQueue();
    expect(queue.find((entry) => entry.op === 'uploadBlob')?.base_version_id).toBe('B');
    expect(await cache.getBlob('v1')).toMatchObject({ buf: savedBytes(3), version_id: 'B' });
  });

  it('failed runs are counted for entries together and drop them together at the limit', async () => {
    await cache.queueSave('v1', savedRecord(2), savedBytes(2));
    const seqs = (await cache.getSyncQueue()).map((entry) => entry.seq);
    expect(await cache.recordFailedRun(seqs, 3)).toBe(false);
    expect(await cache.recordFailedRun(seqs, 3)).toBe(false);
    expect((await cache.getSyncQueue()).map((entry) => entry.attempts)).toEqual([2, 2]);
    expect(await cache.recordFailedRun(seqs, 3)).toBe(true);
    expect(await cache.getPendingCount()).toBe(0);
  });

  it('clears one vault of the queue and leaves the others', async () => {
    await cache.queueSave('v1', savedRecord(2), savedBytes(2));
    await cache.enqueueMeta('v2', { vault_color: '#000000' });
    await cache.clearSyncQueueForVault('v1');
    expect((await cache.getSyncQueue()).map((entry) => entry.vault_id)).toEqual(['v2']);
  });

  it.each([
    ['blocked', 'onblocked', 'IndexedDB blocked'],
    ['an error', 'onerror', 'IndexedDB open failed'],
  ])('an open that reports %s fails with its message', async (_name, handler, message) => {
    const factory = {
      open: () => {
        const request = {} as Record<string, () => void>;
        queueMicrotask(() => request[handler]());
        return request;
      },
    } as unknown as IDBFactory;
    const broken = new OfflineVaultCache({ accountOf: () => 'alice', factory });
    await expect(broken.getPendingCount()).rejects.toThrow(message);
  });
});
