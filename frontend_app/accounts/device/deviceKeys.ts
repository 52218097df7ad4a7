import { aesGcmDecrypt, aesGcmEncrypt, fromBase64, toBase64 } from '../../crypto';
import { deviceLabel } from './deviceLabel';

const DATABASE_NAME = 'quorrelstead-device';
const DATABASE_VERSION = 1;
const STORE_NAME = 'keys';
const IV_LENGTH = 12;

/** This browser profile's key for one account's remembered device. */
export interface DeviceKeyRecord {
  /** The `sub` claim of the account's access token. */
  userId: string;
  /** Id of the unlock method at the service. */
  methodId: string;
  /** Non-extractable AES-256-GCM key; the master key sealed under it lives at the service. */
  key: CryptoKey;
}

function openDatabase(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE_NAME, DATABASE_VERSION);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(STORE_NAME)) {
        request.result.createObjectStore(STORE_NAME, { keyPath: 'userId' });
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('The device key database is blocked by another tab.'));
  });
}

/** Opens the database, runs one request in one transaction, and closes it again. */
async function runRequest<T>(mode: IDBTransactionMode, makeRequest: (store: IDBObjectStore) => IDBRequest<T>): Promise<T> {
  const db = await openDatabase();
  try {
    return await new Promise<T>((resolve, reject) => {
      const transaction = db.transaction(STORE_NAME, mode);
      const request = makeRequest(transaction.objectStore(STORE_NAME));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => reject(transaction.error ?? request.error);
      transaction.onabort = () => reject(transaction.error ?? new Error('The device key transaction was aborted.'));
    });
  } finally {
    db.close();
  }
}

function isDeviceKeyRecord(value: unknown): value is DeviceKeyRecord {
  const record = value as Partial<DeviceKeyRecord> | null | undefined;
  return typeof record?.userId === 'string' && typeof record.methodId === 'string' && record.key instanceof CryptoKey;
}

/** The record of this account, or null when there is none or the database fails. */
export async function getDeviceRecord(userId: string): Promise<DeviceKeyRecord | null> {
  try {
    const value = await runRequest<unknown>('readonly', (store) => store.get(userId));
    return isDeviceKeyRecord(value) ? value : null;
  } catch {
    return null;
  }
}

/** Forgets this account's device key; a failing database changes nothing for the caller. */
export async function deleteDeviceRecord(userId: string): Promise<void> {
  try {
    await runRequest('readwrite', (store) => store.delete(userId));
  } catch {
    // Nothing to forget when the database cannot be reached.
  }
}

/**
 * Makes this browser a remembered device for the account: a fresh non-extractable key seals the
 * master key, the key stays here (replacing any earlier one), and the sealed master key, the new
 * method id and a label are returned for the service.
 */
export async function rememberDevice(
  userId: string,
  masterKey: Uint8Array,
): Promise<{ methodId: string; wrappedMasterKey: string; label: string }> {
  const key = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
  const methodId = crypto.randomUUID();
  const wrapped = await aesGcmEncrypt(key, masterKey);
  const record: DeviceKeyRecord = { userId, methodId, key };
  await runRequest('readwrite', (store) => store.put(record));
  return { methodId, wrappedMasterKey: toBase64(wrapped), label: deviceLabel(navigator.userAgent) };
}

/** The master key opened with this browser's device key, or null when it does not fit. */
export async function unwrapWithDeviceKey(record: DeviceKeyRecord, wrappedMasterKey: string): Promise<Uint8Array | null> {
  try {
    const sealed = fromBase64(wrappedMasterKey);
    if (sealed.length <= IV_LENGTH) return null;
    return await aesGcmDecrypt(record.key, sealed);
  } catch {
    return null;
  }
}
