import { beforeAll, describe, expect, it } from 'vitest';
import { ApiError } from '../../app/api/ApiError';
import type { SessionKeys } from '../../app/stores/authStore';
import { generateHybridKeyPairs, randomBytes } from '../../crypto';
import type { VaultStore } from '../../storage/VaultStore';
import { newMapDocument, storeImportedMapVault, storeNewMapVault } from './newVault';

/** Keeps records and blobs in memory; uploads and deletions fail when told to. */
class FailingStore implements VaultStore {
  records = new Set<string>();
  blobs = new Map<string, Uint8Array>();
  private made = 0;

  constructor(
    private readonly uploadFailure: Error | null,
    private readonly deleteFailure: Error | null = null,
  ) {}

  async createVault() {
    const id = `v${++this.made}`;
    this.records.add(id);
    return { id, minio_object_key: id, upload_url: '' };
  }
  async uploadBlob(id: string, bytes: Uint8Array) {
    if (this.uploadFailure) throw this.uploadFailure;
    this.blobs.set(id, bytes);
  }
  async deleteVault(id: string) {
    if (this.deleteFailure) throw this.deleteFailure;
    this.records.delete(id);
  }
  listVaults = async () => [];
  getVault = async () => Promise.reject(new Error('unused'));
  updateVault = async () => undefined;
  downloadBlob = async () => new Uint8Array();
  updateMeta = async () => undefined;
  getStorage = async () => ({ vaults: [], total_bytes: 0 });
}

let keys: SessionKeys;
beforeAll(() => {
  const pairs = generateHybridKeyPairs();
  keys = {
    masterKey: randomBytes(32),
    classicalPrivKey: pairs.classical.privateKey,
    classicalPubKey: pairs.classical.publicKey,
    pqPrivKey: pairs.pq.secretKey,
    pqPubKey: pairs.pq.publicKey,
  };
});

const TOO_LARGE = new ApiError(413, 'The request body is too large', 'too_large');

describe('storing an imported map', () => {
  it('keeps the record and the blob when the upload succeeds', async () => {
    const store = new FailingStore(null);
    const id = await storeImportedMapVault(store, keys, 'Plan', newMapDocument('Plan'));
    expect([...store.records]).toEqual([id]);
    expect(store.blobs.get(id)?.length).toBeGreaterThan(0);
  });

  it.each<[string, FailingStore, string, number]>([
    [
      'the service refuses the blob',
      new FailingStore(TOO_LARGE),
      'Could not store the imported map: The request body is too large. No vault was created.',
      0,
    ],
    [
      'the connection drops and the record cannot be removed either',
      new FailingStore(new Error('Network error.'), new Error('Network error')),
      'Could not store the imported map: Network error. Its empty vault could not be removed (Network error); delete it from the list.',
      1,
    ],
  ])('removes the empty record and says why when %s', async (_case, store, message, recordsLeft) => {
    await expect(storeImportedMapVault(store, keys, 'Plan', newMapDocument('Plan'))).rejects.toThrow(new Error(message));
    expect(store.records.size).toBe(recordsLeft);
  });

  it('a vault created from the New form keeps its record when the upload fails', async () => {
    const store = new FailingStore(TOO_LARGE);
    await expect(storeNewMapVault(store, keys, 'Plan', newMapDocument('Plan'))).rejects.toBe(TOO_LARGE);
    expect(store.records.size).toBe(1);
  });
});
