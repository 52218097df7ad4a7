import type { VaultDetail, VaultEnvelopeRequest, VaultMetaUpdate, VaultRecord } from '../records';
import {
  inTransaction,
  openOfflineDatabase,
  requestResult,
  SYNC_QUEUE,
  VAULT_BLOBS,
  VAULT_LIST,
  VAULT_META,
  type OfflineStoreName,
} from './offlineDatabase';

export type SyncOp = 'updateVault' | 'updateMeta' | 'uploadBlob';

/** One queued write, sent to the service by the next drain. */
export interface SyncQueueEntry {
  /** Queue position, given by the database in increasing order. */
  seq: number;
  account: string;
  op: SyncOp;
  vault_id: string;
  /** The record ("updateVault") or metadata ("updateMeta") to send. */
  payload?: VaultEnvelopeRequest | VaultMetaUpdate;
  /** "uploadBlob": the sealed bytes of that save, kept with the entry so they always match its record. */
  buf?: Uint8Array;
  /** "uploadBlob": the storage version the save was built on, null when never fetched online. */
  base_version_id?: string | null;
  created_at: number;
  /** Failed drains so far. */
  attempts: number;
}

export interface CachedBlob {
  id: string;
  buf: Uint8Array;
  /** The storage version the bytes belong to or were built on. */
  version_id: string | null;
  cached_at: number;
}

type Owned<T> = T & { account: string; cached_at: number };

export interface OfflineVaultCacheOptions {
  /** The signed-in account; every record is read and written under it. */
  accountOf: () => string | null;
  factory?: IDBFactory;
  now?: () => number;
}

const NO_ACCOUNT_MESSAGE = 'Offline storage needs a signed-in account.';

/**
 * The offline copies of vault lists, records and sealed blobs, and the queue of writes made
 * offline, all in IndexedDB. Every operation runs in a transaction of its own; writes that must
 * stay together (a save's record and bytes, the queue entries they replace) share one.
 */
export class OfflineVaultCache {
  private opening: Promise<IDBDatabase> | null = null;
  private readonly accountOf: () => string | null;
  private readonly factory: IDBFactory | undefined;
  private readonly now: () => number;

  constructor(options: OfflineVaultCacheOptions) {
    this.accountOf = options.accountOf;
    this.factory = options.factory;
    this.now = options.now ?? Date.now;
  }

  async getVaultList(): Promise<VaultRecord[] | null> {
    return this.run([VAULT_LIST], 'readonly', async (tx, account) => {
      const record = await requestResult<Owned<{ items: VaultRecord[] }> | undefined>(tx.objectStore(VAULT_LIST).get(account));
      return record?.items ?? null;
    });
  }

  async setVaultList(items: VaultRecord[]): Promise<void> {
    await this.run([VAULT_LIST], 'readwrite', async (tx, account) => {
      await requestResult(tx.objectStore(VAULT_LIST).put({ account, items, cached_at: this.now() }));
    });
  }

  /** The cached record as the service gave it, or null. */
  async getVaultMeta(id: string): Promise<VaultDetail | null> {
    return this.run([VAULT_META], 'readonly', async (tx, account) => {
      const record = await requestResult<Owned<VaultDetail> | undefined>(tx.objectStore(VAULT_META).get([account, id]));
      if (!record) return null;
      const { account: _owner, cached_at: _cachedAt, ...detail } = record;
      return detail;
    });
  }

  /**
   * Caches a record read from the service. While a save of the vault waits in the queue, its title
   * and envelope stay in the cached record, because the cached bytes are that save's.
   */
  async setVaultMeta(detail: VaultDetail): Promise<void> {
    await this.run([VAULT_META, SYNC_QUEUE], 'readwrite', async (tx, account) => {
      const queued = await vaultEntries(tx, account, detail.id);
      const pendingRecord = queued.filter((entry) => entry.op === 'updateVault').pop();
      await putMeta(tx, account, { ...detail, ...(pendingRecord?.payload as VaultEnvelopeRequest | undefined) }, this.now());
    });
  }

  /** Forgets a vault's record and bytes together. */
  async removeVault(id: string): Promise<void> {
    await this.run([VAULT_META, VAULT_BLOBS], 'readwrite', async (tx, account) => {
      await requestResult(tx.objectStore(VAULT_META).delete([account, id]));
      await requestResult(tx.objectStore(VAULT_BLOBS).delete([account, id]));
    });
  }

  async getBlob(id: string): Promise<CachedBlob | null> {
    return this.run([VAULT_BLOBS], 'readonly', async (tx, account) => {
      const record = await requestResult<Owned<CachedBlob> | undefined>(tx.objectStore(VAULT_BLOBS).get([account, id]));
      if (!record) return null;
      return { id: record.id, buf: record.buf, version_id: record.version_id, cached_at: record.cached_at };
    });
  }

  /**
   * Caches bytes downloaded from the service under the cached record's storage version; left
   * alone while a save of the vault waits in the queue, whose bytes are the newer ones.
   */
  async setDownloadedBlob(id: string, bytes: Uint8Array): Promise<void> {
    await this.run([VAULT_META, VAULT_BLOBS, SYNC_QUEUE], 'readwrite', async (tx, account) => {
      const queued = await vaultEntries(tx, account, id);
      if (queued.some((entry) => entry.op === 'uploadBlob')) return;
      const meta = await requestResult<Owned<VaultDetail> | undefined>(tx.objectStore(VAULT_META).get([account, id]));
      await putBlob(tx, account, id, bytes, meta?.minio_version_id ?? null, this.now());
    });
  }

  /**
   * Queues one save: its record (when given) and its bytes replace the vault's earlier queued save,
   * which only the newest bytes would have been sent for anyway. The base stays the version the
   * first of them was built on. The bytes and record are cached with it, all or nothing.
   */
  async queueSave(id: string, record: VaultEnvelopeRequest | null, bytes: Uint8Array): Promise<void> {
    await this.run([VAULT_META, VAULT_BLOBS, SYNC_QUEUE], 'readwrite', async (tx, account) => {
      const queue = tx.objectStore(SYNC_QUEUE);
      const earlier = (await vaultEntries(tx, account, id)).filter((entry) => entry.op !== 'updateMeta');
      const earlierUpload = earlier.find((entry) => entry.op === 'uploadBlob');
      const cached = await requestResult<Owned<CachedBlob> | undefined>(tx.objectStore(VAULT_BLOBS).get([account, id]));
      const base = earlierUpload ? (earlierUpload.base_version_id ?? null) : (cached?.version_id ?? null);
      for (const entry of earlier) await requestResult(queue.delete(entry.seq));

      const now = this.now();
      const fresh = { account, vault_id: id, created_at: now, attempts: 0 };
      if (record) await requestResult(queue.add({ ...fresh, op: 'updateVault', payload: record }));
      await requestResult(queue.add({ ...fresh, op: 'uploadBlob', buf: bytes, base_version_id: base }));
      await putBlob(tx, account, id, bytes, base, now);
      if (record) {
        const meta = await requestResult<Owned<VaultDetail> | undefined>(tx.objectStore(VAULT_META).get([account, id]));
        if (meta) await putMeta(tx, account, { ...meta, ...record }, now);
      }
    });
  }

  /** The vault's queued save, record and bytes, or null when none waits. */
  async getQueuedSave(id: string): Promise<{ record: VaultEnvelopeRequest; bytes: Uint8Array } | null> {
    return this.run([SYNC_QUEUE], 'readonly', async (tx, account) => {
      const queued = await vaultEntries(tx, account, id);
      const record = queued.filter((entry) => entry.op === 'updateVault').pop()?.payload as VaultEnvelopeRequest | undefined;
      const bytes = queued.filter((entry) => entry.op === 'uploadBlob').pop()?.buf;
      return record && bytes ? { record, bytes } : null;
    });
  }

  /** Queues a metadata update. */
  async enqueueMeta(id: string, update: VaultMetaUpdate): Promise<void> {
    await this.run([SYNC_QUEUE], 'readwrite', async (tx, account) => {
      const entry = { account, op: 'updateMeta', vault_id: id, payload: update, created_at: this.now(), attempts: 0 };
      await requestResult(tx.objectStore(SYNC_QUEUE).add(entry));
    });
  }

  /** The account's queued writes in queue order. */
  async getSyncQueue(): Promise<SyncQueueEntry[]> {
    return this.run([SYNC_QUEUE], 'readonly', (tx, account) => accountEntries(tx, account));
  }

  async getPendingCount(): Promise<number> {
    return this.run([SYNC_QUEUE], 'readonly', (tx, account) =>
      requestResult(tx.objectStore(SYNC_QUEUE).index('by_account').count(account)),
    );
  }

  async dequeue(seqs: number[]): Promise<void> {
    await this.run([SYNC_QUEUE], 'readwrite', async (tx) => {
      for (const seq of seqs) await requestResult(tx.objectStore(SYNC_QUEUE).delete(seq));
    });
  }

  /**
   * Counts one failed run for entries that succeed or fail together: they share the highest count,
   * and all are removed once it reaches `limit`. Answers whether they were removed.
   */
  async recordFailedRun(seqs: number[], limit: number): Promise<boolean> {
    return this.run([SYNC_QUEUE], 'readwrite', async (tx) => {
      const queue = tx.objectStore(SYNC_QUEUE);
      const entries: SyncQueueEntry[] = [];
      for (const seq of seqs) {
        const entry = await requestResult<SyncQueueEntry | undefined>(queue.get(seq));
        if (entry) entries.push(entry);
      }
      const attempts = Math.max(0, ...entries.map((entry) => entry.attempts)) + 1;
      const dropped = attempts >= limit;
      for (const entry of entries) {
        if (dropped) await requestResult(queue.delete(entry.seq));
        else await requestResult(queue.put({ ...entry, attempts }));
      }
      return dropped;
    });
  }

  async clearSyncQueueForVault(id: string): Promise<void> {
    await this.run([SYNC_QUEUE], 'readwrite', async (tx, account) => {
      for (const entry of await vaultEntries(tx, account, id)) await requestResult(tx.objectStore(SYNC_QUEUE).delete(entry.seq));
    });
  }

  /**
   * Takes the service's state after a sent save (or a fresh download): removes the sent entries
   * and caches record and bytes under the service's version. When a newer save of the vault is
   * queued meanwhile, that save's cached bytes stay and it is rebased on the version just stored.
   */
  async acceptServerState(detail: VaultDetail, bytes: Uint8Array, sentSeqs: number[] = []): Promise<void> {
    await this.run([VAULT_META, VAULT_BLOBS, SYNC_QUEUE], 'readwrite', async (tx, account) => {
      const queue = tx.objectStore(SYNC_QUEUE);
      for (const seq of sentSeqs) await requestResult(queue.delete(seq));
      const version = detail.minio_version_id ?? null;
      const newerUploads = (await vaultEntries(tx, account, detail.id)).filter((entry) => entry.op === 'uploadBlob');
      const now = this.now();
      if (newerUploads.length === 0) {
        await putMeta(tx, account, detail, now);
        await putBlob(tx, account, detail.id, bytes, version, now);
        return;
      }
      for (const entry of newerUploads) await requestResult(queue.put({ ...entry, base_version_id: version }));
      const cached = await requestResult<Owned<CachedBlob> | undefined>(tx.objectStore(VAULT_BLOBS).get([account, detail.id]));
      if (cached) await putBlob(tx, account, detail.id, cached.buf, version, cached.cached_at);
    });
  }

  private database(): Promise<IDBDatabase> {
    // One open for every caller; a failed open stays failed until the page reloads.
    this.opening ??= (async () => {
      const factory = this.factory ?? globalThis.indexedDB;
      if (!factory) throw new Error('IndexedDB is not available');
      return openOfflineDatabase(factory);
    })();
    return this.opening;
  }

  private async run<T>(
    stores: OfflineStoreName[],
    mode: IDBTransactionMode,
    work: (tx: IDBTransaction, account: string) => Promise<T>,
  ): Promise<T> {
    const account = this.accountOf();
    if (!account) throw new Error(NO_ACCOUNT_MESSAGE);
    const db = await this.database();
    return inTransaction(db, stores, mode, (tx) => work(tx, account));
  }
}

async function accountEntries(tx: IDBTransaction, account: string): Promise<SyncQueueEntry[]> {
  const entries = await requestResult<SyncQueueEntry[]>(tx.objectStore(SYNC_QUEUE).index('by_account').getAll(account));
  return entries.sort((a, b) => a.seq - b.seq);
}

async function vaultEntries(tx: IDBTransaction, account: string, id: string): Promise<SyncQueueEntry[]> {
  return (await accountEntries(tx, account)).filter((entry) => entry.vault_id === id);
}

function putMeta(tx: IDBTransaction, account: string, detail: VaultDetail, now: number) {
  return requestResult(tx.objectStore(VAULT_META).put({ ...detail, account, cached_at: now }));
}

function putBlob(tx: IDBTransaction, account: string, id: string, buf: Uint8Array, version: string | null, cachedAt: number) {
  return requestResult(tx.objectStore(VAULT_BLOBS).put({ account, id, buf, version_id: version, cached_at: cachedAt }));
}
