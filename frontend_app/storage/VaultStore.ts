import type { CreateVaultAnswer, StorageSummary, VaultDetail, VaultEnvelopeRequest, VaultMetaUpdate, VaultRecord } from './records';

/**
 * Where a vault's record and sealed blob live. Pages call only this interface; a back end never
 * sees a key, and every operation fails by rejecting rather than by returning an error value.
 */
export interface VaultStore {
  listVaults(): Promise<VaultRecord[]>;
  getVault(id: string): Promise<VaultDetail>;
  /** Callers use the answer's `id`. */
  createVault(request: VaultEnvelopeRequest): Promise<CreateVaultAnswer>;
  updateVault(id: string, request: VaultEnvelopeRequest): Promise<void>;
  deleteVault(id: string): Promise<void>;
  uploadBlob(id: string, bytes: Uint8Array): Promise<void>;
  /** The current sealed blob. */
  downloadBlob(id: string): Promise<Uint8Array>;
  updateMeta(id: string, update: VaultMetaUpdate): Promise<void>;
  getStorage(): Promise<StorageSummary>;
}
