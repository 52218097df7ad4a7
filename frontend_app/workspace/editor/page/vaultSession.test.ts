import { beforeAll, describe, expect, it } from 'vitest';
import type { SessionKeys } from '../../../app/stores/authStore';
import { encryptJson, fromBase64, generateHybridKeyPairs, openDekEnvelope, randomBytes } from '../../../crypto';
import type { VaultStore } from '../../../storage/VaultStore';
import type { VaultDetail, VaultEnvelope, VaultEnvelopeRequest, VersionRecord } from '../../../storage/records';
import { MAP_DOCUMENT_VERSION, type MapDocument } from '../../document';
import { newMapDocument, storeNewMapVault } from '../../vaults/newVault';
import { openStoredVersion, openVault, sealAndStoreVault, type VersionSource } from './vaultSession';

/**
 * Behaves like the vault service: a written envelope waits for the next blob, every blob becomes
 * a kept version with the envelope it was stored under, and the record shows the current pair.
 */
class PairingStore implements VaultStore, VersionSource {
  title = '';
  pending: VaultEnvelope | null = null;
  versions: Array<{ id: string; blob: Uint8Array; envelope: VaultEnvelope }> = [];
  failUploads = 0;
  /** Overrides the envelope the record answers, as a service that keeps them apart would. */
  recordEnvelope: VaultEnvelope | null = null;

  async getVault(id: string): Promise<VaultDetail> {
    const current = this.versions.at(-1);
    return {
      id,
      title_encrypted: this.title,
      created_at: '2025-01-01T00:00:00Z',
      updated_at: '2025-01-02T00:00:00Z',
      ...(this.recordEnvelope ?? current?.envelope ?? { eph_classical_public: '', eph_pq_ciphertext: '', wrapped_dek: '' }),
      minio_version_id: current?.id ?? null,
    };
  }
  async createVault(request: VaultEnvelopeRequest) {
    await this.updateVault('v1', request);
    return { id: 'v1', minio_object_key: 'k', upload_url: '' };
  }
  async updateVault(_id: string, request: VaultEnvelopeRequest) {
    this.title = request.title_encrypted;
    this.pending = { eph_classical_public: request.eph_classical_public, eph_pq_ciphertext: request.eph_pq_ciphertext, wrapped_dek: request.wrapped_dek };
  }
  async uploadBlob(_id: string, bytes: Uint8Array) {
    if (this.failUploads > 0) {
      this.failUploads -= 1;
      throw new Error('storage error');
    }
    this.versions.push({ id: `ver${this.versions.length + 1}`, blob: bytes, envelope: this.pending! });
  }
  async downloadBlob(_id: string, versionId?: string | null) {
    const version = versionId ? this.versions.find((v) => v.id === versionId) : this.versions.at(-1);
    if (!version) throw new Error('not found');
    return version.blob;
  }
  async listVersions(): Promise<VersionRecord[]> {
    return this.versions.map((v, i) => ({
      version_id: v.id,
      version_number: i + 1,
      last_modified: '2025-01-02T00:00:00Z',
      size_bytes: v.blob.length,
      is_latest: i === this.versions.length - 1,
      ...v.envelope,
    }));
  }
  listVaults = async () => [];
  deleteVault = async () => undefined;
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

const mapWith = (text: string): MapDocument => newMapDocument(text);

async function storeWithTwoSaves() {
  const store = new PairingStore();
  const id = await storeNewMapVault(store, keys, 'Plan', mapWith('first'));
  await sealAndStoreVault(store, id, keys, mapWith('second'), 'Plan');
  return { store, id };
}

describe('opening and saving a vault', () => {
  it('opens what was saved, with the title, under a fresh data key per save', async () => {
    const { store, id } = await storeWithTwoSaves();
    const opened = await openVault(store, store, id, keys, null);
    expect(opened.title).toBe('Plan');
    expect(opened.isMap).toBe(true);
    expect(opened.document.root.text).toBe('second');
    const [first, second] = store.versions;
    expect(first.envelope.wrapped_dek).not.toBe(second.envelope.wrapped_dek);
  });

  it('still opens the old content after the blob upload of a save failed', async () => {
    const { store, id } = await storeWithTwoSaves();
    store.failUploads = 1;
    await expect(sealAndStoreVault(store, id, keys, mapWith('third'), 'Plan')).rejects.toThrow('storage error');
    expect((await openVault(store, store, id, keys, null)).document.root.text).toBe('second');
    await sealAndStoreVault(store, id, keys, mapWith('third'), 'Plan');
    expect((await openVault(store, store, id, keys, null)).document.root.text).toBe('third');
  });

  it('opens a stored version under its own envelope, by query or from the list', async () => {
    const { store, id } = await storeWithTwoSaves();
    expect((await openVault(store, store, id, keys, 'ver1')).document.root.text).toBe('first');
    const [older] = await store.listVersions();
    expect((await openStoredVersion(store, id, older, keys)).document.root.text).toBe('first');
  });

  it('falls back to the latest version envelope when the record envelope does not open the blob', async () => {
    const { store, id } = await storeWithTwoSaves();
    store.recordEnvelope = store.versions[0].envelope;
    expect((await openVault(store, store, id, keys, null)).document.root.text).toBe('second');
    // Without a version source (local mode) there is nothing to fall back to.
    await expect(openVault(store, null, id, keys, null)).rejects.toThrow();
  });

  it('reports plaintext that is not a map, shown as the default map', async () => {
    const store = new PairingStore();
    const id = await storeNewMapVault(store, keys, 'Board', mapWith('x'));
    // Replace the blob with a sealed document of another kind under the same envelope.
    const current = store.versions[0];
    const dek = await openDekEnvelope(
      keys.classicalPrivKey,
      keys.pqPrivKey,
      fromBase64(current.envelope.eph_classical_public),
      fromBase64(current.envelope.eph_pq_ciphertext),
      fromBase64(current.envelope.wrapped_dek),
    );
    current.blob = await encryptJson({ version: 'board', cards: [] }, dek);
    const opened = await openVault(store, store, id, keys, null);
    expect(opened.isMap).toBe(false);
    expect(opened.document.version).toBe(MAP_DOCUMENT_VERSION);
    expect(opened.document.root.text).toBe('Central Topic');
  });

  it('refuses a blob sealed under another account', async () => {
    const { store, id } = await storeWithTwoSaves();
    const other = generateHybridKeyPairs();
    const stranger = { ...keys, classicalPrivKey: other.classical.privateKey, pqPrivKey: other.pq.secretKey };
    await expect(openVault(store, store, id, stranger, null)).rejects.toThrow();
  });
});
