import { mindmapsApi } from './mindmapsApi';
import type { CreateVaultAnswer, StorageSummary, VaultDetail, VaultEnvelopeRequest, VaultMetaUpdate, VaultRecord } from './records';
import type { VaultStore } from './VaultStore';

/** Vaults at the vault service: each operation is one call of the vault client, failures unchanged. */
export class ServerVaultStore implements VaultStore {
  listVaults(): Promise<VaultRecord[]> {
    return mindmapsApi.list();
  }

  getVault(id: string): Promise<VaultDetail> {
    return mindmapsApi.get(id);
  }

  createVault(request: VaultEnvelopeRequest): Promise<CreateVaultAnswer> {
    return mindmapsApi.create(request);
  }

  updateVault(id: string, request: VaultEnvelopeRequest): Promise<void> {
    return mindmapsApi.update(id, request);
  }

  deleteVault(id: string): Promise<void> {
    return mindmapsApi.delete(id);
  }

  uploadBlob(id: string, bytes: Uint8Array): Promise<void> {
    return mindmapsApi.uploadBlob(id, bytes);
  }

  downloadBlob(id: string): Promise<Uint8Array> {
    return mindmapsApi.downloadBlob(id);
  }

  updateMeta(id: string, update: VaultMetaUpdate): Promise<void> {
    return mindmapsApi.updateMeta(id, update);
  }

  getStorage(): Promise<StorageSummary> {
    return mindmapsApi.getStorage();
  }
}
