import { invokeCommand } from './invokeCommand';
import type { CreateVaultAnswer, StorageSummary, VaultDetail, VaultEnvelopeRequest, VaultMetaUpdate, VaultRecord } from './records';
import type { VaultStore } from './VaultStore';

/** A vault of the desktop shell's local store, as its commands answer it. */
interface LocalVaultMeta {
  id: string;
  title_encrypted: string;
  eph_classical_public: string;
  eph_pq_ciphertext: string;
  wrapped_dek: string;
  vault_color?: string | null;
  vault_note_encrypted?: string | null;
  vault_sharing_mode?: string | null;
  vault_encryption_mode?: string | null;
  max_versions: number;
  created_at: string;
  updated_at: string;
  entry_mac?: string | null;
}

/** The list entry the pages know from the service; the envelope and the entry tag stay behind. */
function toVaultRecord(meta: LocalVaultMeta): VaultRecord {
  const record: VaultRecord = {
    id: meta.id,
    title_encrypted: meta.title_encrypted,
    vault_sharing_mode: meta.vault_sharing_mode ?? 'private',
    vault_encryption_mode: meta.vault_encryption_mode ?? 'standard',
    max_versions: meta.max_versions,
    created_at: meta.created_at,
    updated_at: meta.updated_at,
  };
  if (meta.vault_color != null) record.vault_color = meta.vault_color;
  if (meta.vault_note_encrypted != null) record.vault_note_encrypted = meta.vault_note_encrypted;
  return record;
}

function toVaultDetail(meta: LocalVaultMeta): VaultDetail {
  return {
    ...toVaultRecord(meta),
    eph_classical_public: meta.eph_classical_public,
    eph_pq_ciphertext: meta.eph_pq_ciphertext,
    wrapped_dek: meta.wrapped_dek,
    minio_version_id: null,
  };
}

/** The camelCase command arguments for the request keys that are present. */
function envelopeArguments(request: Partial<VaultEnvelopeRequest>): Record<string, string> {
  const names = {
    title_encrypted: 'titleEncrypted',
    eph_classical_public: 'ephClassicalPublic',
    eph_pq_ciphertext: 'ephPqCiphertext',
    wrapped_dek: 'wrappedDek',
  } as const;
  const args: Record<string, string> = {};
  for (const [key, name] of Object.entries(names) as [keyof VaultEnvelopeRequest, string][]) {
    const value = request[key];
    if (value !== undefined) args[name] = value;
  }
  return args;
}

/**
 * Vaults on the user's own disk, through the desktop shell's local-vault commands. The store has no
 * labels and no version history: labels and colours of local vaults live in the page's own
 * storage, and a download is always the current blob.
 */
export class LocalVaultStore implements VaultStore {
  async listVaults(): Promise<VaultRecord[]> {
    const entries = await invokeCommand<LocalVaultMeta[]>('list_local_vaults');
    return entries.map(toVaultRecord);
  }

  async getVault(id: string): Promise<VaultDetail> {
    return toVaultDetail(await invokeCommand<LocalVaultMeta>('get_local_vault_detail', { id }));
  }

  async createVault(request: VaultEnvelopeRequest): Promise<CreateVaultAnswer> {
    const id = await invokeCommand<string>('save_local_vault', {
      titleEncrypted: request.title_encrypted,
      ephClassicalPublic: request.eph_classical_public,
      ephPqCiphertext: request.eph_pq_ciphertext,
      wrappedDek: request.wrapped_dek,
    });
    return { id, minio_object_key: id, upload_url: '' };
  }

  async updateVault(id: string, request: VaultEnvelopeRequest): Promise<void> {
    await invokeCommand('update_local_vault_meta', { id, ...envelopeArguments(request) });
  }

  async deleteVault(id: string): Promise<void> {
    await invokeCommand('delete_local_vault', { id });
  }

  async uploadBlob(id: string, bytes: Uint8Array): Promise<void> {
    await invokeCommand('save_local_vault_blob', { id, blob: Array.from(bytes) });
  }

  async downloadBlob(id: string): Promise<Uint8Array> {
    return Uint8Array.from(await invokeCommand<number[]>('get_local_vault_blob', { id }));
  }

  /** A missing field goes as null, which leaves it alone; labels are not the shell's. */
  async updateMeta(id: string, update: VaultMetaUpdate): Promise<void> {
    await invokeCommand('update_local_vault_meta', {
      id,
      vaultColor: update.vault_color ?? null,
      vaultNoteEncrypted: update.vault_note_encrypted ?? null,
      vaultSharingMode: update.vault_sharing_mode ?? null,
      vaultEncryptionMode: update.vault_encryption_mode ?? null,
      maxVersions: update.max_versions ?? null,
      titleEncrypted: update.title_encrypted ?? null,
    });
  }

  getStorage(): Promise<StorageSummary> {
    return invokeCommand<StorageSummary>('get_local_storage_summary');
  }
}
