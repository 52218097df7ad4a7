import type { VaultDetail, VaultEnvelopeRequest, VaultMetaUpdate } from '../records';
import type { VaultStore } from '../VaultStore';
import type { SyncQueueEntry } from './OfflineVaultCache';

/** Entries of a vault's save: its record and its bytes go out together or not at all. */
export interface QueuedSave {
  kind: 'save';
  vaultId: string;
  entries: SyncQueueEntry[];
}

export interface QueuedMetaUpdate {
  kind: 'meta';
  vaultId: string;
  entries: [SyncQueueEntry];
}

export type QueuedWrite = QueuedSave | QueuedMetaUpdate;

/** One vault's queued writes in queue order; its save sits where its first entry was queued. */
export interface VaultQueue {
  vaultId: string;
  writes: QueuedWrite[];
  save: QueuedSave | null;
}

/** Splits the queue by vault, vaults in the order their first entry was queued. */
export function groupByVault(entries: SyncQueueEntry[]): VaultQueue[] {
  const vaults = new Map<string, VaultQueue>();
  for (const entry of [...entries].sort((a, b) => a.seq - b.seq)) {
    let vault = vaults.get(entry.vault_id);
    if (!vault) {
      vault = { vaultId: entry.vault_id, writes: [], save: null };
      vaults.set(entry.vault_id, vault);
    }
    if (entry.op === 'updateMeta') {
      vault.writes.push({ kind: 'meta', vaultId: entry.vault_id, entries: [entry] });
    } else if (vault.save) {
      vault.save.entries.push(entry);
    } else {
      vault.save = { kind: 'save', vaultId: entry.vault_id, entries: [entry] };
      vault.writes.push(vault.save);
    }
  }
  return [...vaults.values()];
}

export function seqsOf(write: QueuedWrite): number[] {
  return write.entries.map((entry) => entry.seq);
}

/** The save's bytes entry, the newest when there is more than one. */
export function uploadOf(save: QueuedSave): SyncQueueEntry | undefined {
  return save.entries.filter((entry) => entry.op === 'uploadBlob').pop();
}

/**
 * True when the service's blob is no longer the one a queued save was built on. A save built on
 * nothing fetched, or a vault without a blob yet, cannot conflict.
 */
export function conflictsWithService(save: QueuedSave, serviceVersion: string | null | undefined): boolean {
  if (!serviceVersion) return false;
  return save.entries.some((entry) => entry.op === 'uploadBlob' && !!entry.base_version_id && entry.base_version_id !== serviceVersion);
}

export interface SentUpload {
  detail: VaultDetail;
  bytes: Uint8Array;
}

/**
 * Sends one queued write. A save sends its record first and its bytes second, then reads the
 * record back; answers that record with the bytes sent, or null when no bytes were sent.
 */
export async function sendQueuedWrite(service: VaultStore, write: QueuedWrite): Promise<SentUpload | null> {
  if (write.kind === 'meta') {
    await service.updateMeta(write.vaultId, write.entries[0].payload as VaultMetaUpdate);
    return null;
  }
  const record = write.entries.filter((entry) => entry.op === 'updateVault').pop();
  const upload = uploadOf(write);
  if (upload && !upload.buf) throw new Error('Offline blob cache missing');
  if (record) await service.updateVault(write.vaultId, record.payload as VaultEnvelopeRequest);
  if (!upload?.buf) return null;
  await service.uploadBlob(write.vaultId, upload.buf);
  return { detail: await service.getVault(write.vaultId), bytes: upload.buf };
}
