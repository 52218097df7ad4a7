import { apiClient } from '../app/api/client';
import type {
  CreateVaultAnswer,
  StorageSummary,
  VaultDetail,
  VaultEnvelopeRequest,
  VaultMetaUpdate,
  VaultRecord,
  VersionRecord,
} from './records';

const vaultPath = (id: string) => `/mindmaps/${encodeURIComponent(id)}`;

/** The service's vault endpoints: records, blobs, metadata, storage usage and kept versions. */
export const mindmapsApi = {
  list: () => apiClient.get<VaultRecord[]>('/mindmaps'),

  get: (id: string) => apiClient.get<VaultDetail>(vaultPath(id)),

  create: (request: VaultEnvelopeRequest) => apiClient.post<CreateVaultAnswer>('/mindmaps', envelopeBody(request)),

  async update(id: string, request: VaultEnvelopeRequest): Promise<void> {
    await apiClient.put(vaultPath(id), envelopeBody(request));
  },

  async delete(id: string): Promise<void> {
    await apiClient.delete(vaultPath(id));
  },

  async uploadBlob(id: string, bytes: Uint8Array): Promise<void> {
    await apiClient.postBytes(`${vaultPath(id)}/upload`, bytes.slice(), 'application/octet-stream');
  },

  /** The current blob, or the kept version `versionId` when one is given. */
  downloadBlob(id: string, versionId?: string | null): Promise<Uint8Array> {
    const query = versionId ? `?version_id=${encodeURIComponent(versionId)}` : '';
    return apiClient.getBytes(`${vaultPath(id)}/blob${query}`);
  },

  getStorage: () => apiClient.get<StorageSummary>('/mindmaps/my/storage'),

  async updateMeta(id: string, update: VaultMetaUpdate): Promise<void> {
    await apiClient.put(`${vaultPath(id)}/meta`, update);
  },

  listVersions: (id: string) => apiClient.get<VersionRecord[]>(`${vaultPath(id)}/versions`),

  async deleteVersion(id: string, versionId: string): Promise<void> {
    await apiClient.delete(`${vaultPath(id)}/versions/${encodeURIComponent(versionId)}`);
  },
};

// Exactly the four keys, whatever else the caller's object carries.
function envelopeBody(request: VaultEnvelopeRequest): VaultEnvelopeRequest {
  return {
    title_encrypted: request.title_encrypted,
    eph_classical_public: request.eph_classical_public,
    eph_pq_ciphertext: request.eph_pq_ciphertext,
    wrapped_dek: request.wrapped_dek,
  };
}
