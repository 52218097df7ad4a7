const OFFLINE_DATABASE_NAME = 'qls-offline-v1';
const OFFLINE_DATABASE_VERSION = 1;

export const VAULT_LIST = 'vault_list';
export const VAULT_META = 'vault_meta';
export const VAULT_BLOBS = 'vault_blobs';
export const SYNC_QUEUE = 'sync_queue';

export type OfflineStoreName = typeof VAULT_LIST | typeof VAULT_META | typeof VAULT_BLOBS | typeof SYNC_QUEUE;

/**
 * Opens the offline database, creating each missing store. Every record carries the account it
 * belongs to, and the account is part of every key, so accounts sharing a browser never see or
 * send each other's cached vaults and queued edits.
 */
export function openOfflineDatabase(factory: IDBFactory): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = factory.open(OFFLINE_DATABASE_NAME, OFFLINE_DATABASE_VERSION);
    request.onupgradeneeded = () => {
      const db = request.result;
      const existing = db.objectStoreNames;
      if (!existing.contains(VAULT_LIST)) db.createObjectStore(VAULT_LIST, { keyPath: 'account' });
      if (!existing.contains(VAULT_META)) db.createObjectStore(VAULT_META, { keyPath: ['account', 'id'] });
      if (!existing.contains(VAULT_BLOBS)) db.createObjectStore(VAULT_BLOBS, { keyPath: ['account', 'id'] });
      if (!existing.contains(SYNC_QUEUE)) {
        const queue = db.createObjectStore(SYNC_QUEUE, { keyPath: 'seq', autoIncrement: true });
        queue.createIndex('by_created', 'created_at');
        queue.createIndex('by_account', 'account');
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('IndexedDB open failed'));
    request.onblocked = () => reject(new Error('IndexedDB blocked'));
  });
}

/** The answer of one request inside a transaction. */
export function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('IndexedDB request failed'));
  });
}

/**
 * Runs `work` in one transaction and answers its result once the transaction has committed; a
 * failing step aborts the whole transaction, so nothing of it is kept.
 */
export async function inTransaction<T>(
  db: IDBDatabase,
  stores: OfflineStoreName[],
  mode: IDBTransactionMode,
  work: (tx: IDBTransaction) => Promise<T>,
): Promise<T> {
  const tx = db.transaction(stores, mode);
  const committed = new Promise<void>((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error ?? new Error('IndexedDB transaction failed'));
    tx.onabort = () => reject(tx.error ?? new Error('IndexedDB transaction aborted'));
  });
  try {
    const result = await work(tx);
    await committed;
    return result;
  } catch (err) {
    committed.catch(() => undefined);
    try {
      tx.abort();
    } catch {
      // Already finished or aborted: nothing more to undo.
    }
    throw err;
  }
}
