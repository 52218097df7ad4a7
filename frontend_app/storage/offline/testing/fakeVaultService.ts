import type { CreateVaultAnswer, StorageSummary, VaultDetail, VaultEnvelopeRequest, VaultMetaUpdate, VaultRecord } from '../../records';
import type { VaultStore } from '../../VaultStore';

type Operation = keyof VaultStore;

interface StoredVault {
  detail: VaultDetail;
  blob: Uint8Array;
  /** A written envelope waits here until the next upload makes it current with its blob. */
  pendingEnvelope: VaultEnvelopeRequest | null;
  uploads: number;
}

/**
 * Save number `n` of a test: its record names data key `dek-n` and its bytes start with n, so a
 * vault "opens" exactly when the current record and blob come from the same save.
 */
export function savedRecord(n: number): VaultEnvelopeRequest {
  return { title_encrypted: `title-${n}`, eph_classical_public: `eph-${n}`, eph_pq_ciphertext: `pq-${n}`, wrapped_dek: `dek-${n}` };
}

export function savedBytes(n: number): Uint8Array {
  return Uint8Array.of(n, 7, 7);
}

/**
 * An in-memory vault service with the real one's pairing of envelopes and blobs: a written
 * envelope becomes current only with the next upload, which also gives a new storage version.
 */
export class FakeVaultService implements VaultStore {
  readonly calls: string[] = [];
  private readonly vaults = new Map<string, StoredVault>();
  private readonly failures = new Map<Operation, number>();
  private versions = 0;

  /** A vault as if created and saved once elsewhere with save `n`. */
  addVault(id: string, n = 1): void {
    this.vaults.set(id, {
      detail: { id, ...savedRecord(n), created_at: 'c', updated_at: 'u', minio_version_id: this.nextVersion(), total_version_count: 1 },
      blob: savedBytes(n),
      pendingEnvelope: null,
      uploads: 1,
    });
  }

  /** Another device stores save `n`. */
  saveElsewhere(id: string, n: number): void {
    const vault = this.vault(id);
    vault.detail = { ...vault.detail, ...savedRecord(n), minio_version_id: this.nextVersion() };
    vault.blob = savedBytes(n);
    vault.uploads += 1;
  }

  /** The next `times` calls of `operation` fail. */
  failTimes(operation: Operation, times: number): void {
    this.failures.set(operation, times);
  }

  /** True when the current record opens the current blob. */
  opens(id: string): boolean {
    const vault = this.vault(id);
    return vault.detail.wrapped_dek === `dek-${vault.blob[0]}`;
  }

  current(id: string): { save: number; uploads: number; version: string | null | undefined } {
    const vault = this.vault(id);
    return { save: vault.blob[0], uploads: vault.uploads, version: vault.detail.minio_version_id };
  }

  async listVaults(): Promise<VaultRecord[]> {
    this.enter('listVaults');
    return [...this.vaults.values()].map((vault) => ({ ...vault.detail }));
  }

  async getVault(id: string): Promise<VaultDetail> {
    this.enter('getVault', id);
    return { ...this.vault(id).detail };
  }

  async createVault(request: VaultEnvelopeRequest): Promise<CreateVaultAnswer> {
    this.enter('createVault');
    const id = `created-${this.vaults.size + 1}`;
    this.vaults.set(id, {
      detail: { id, ...request, created_at: 'c', updated_at: 'u', minio_version_id: null },
      blob: new Uint8Array(),
      pendingEnvelope: null,
      uploads: 0,
    });
    return { id, minio_object_key: id, upload_url: '' };
  }

  async updateVault(id: string, request: VaultEnvelopeRequest): Promise<void> {
    this.enter('updateVault', id);
    const vault = this.vault(id);
    vault.detail.title_encrypted = request.title_encrypted;
    vault.pendingEnvelope = request;
  }

  async deleteVault(id: string): Promise<void> {
    this.enter('deleteVault', id);
    this.vaults.delete(id);
  }

  async uploadBlob(id: string, bytes: Uint8Array): Promise<void> {
    this.enter('uploadBlob', id);
    const vault = this.vault(id);
    if (vault.pendingEnvelope) vault.detail = { ...vault.detail, ...vault.pendingEnvelope };
    vault.pendingEnvelope = null;
    vault.blob = bytes.slice();
    vault.uploads += 1;
    vault.detail.minio_version_id = this.nextVersion();
  }

  async downloadBlob(id: string): Promise<Uint8Array> {
    this.enter('downloadBlob', id);
    return this.vault(id).blob.slice();
  }

  async updateMeta(id: string, update: VaultMetaUpdate): Promise<void> {
    this.enter('updateMeta', id);
    Object.assign(this.vault(id).detail, update);
  }

  async getStorage(): Promise<StorageSummary> {
    this.enter('getStorage');
    return { vaults: [], total_bytes: 42 };
  }

  private enter(operation: Operation, id?: string): void {
    this.calls.push(id ? `${operation} ${id}` : operation);
    const left = this.failures.get(operation) ?? 0;
    if (left > 0) {
      this.failures.set(operation, left - 1);
      throw new Error(`${operation} refused`);
    }
  }

  private vault(id: string): StoredVault {
    const vault = this.vaults.get(id);
    if (!vault) throw new Error('Vault not found');
    return vault;
  }

  private nextVersion(): string {
    this.versions += 1;
    return `ver-${this.versions}`;
  }
}
