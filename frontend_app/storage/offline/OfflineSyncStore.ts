import type { CreateVaultAnswer, StorageSummary, VaultDetail, VaultEnvelopeRequest, VaultMetaUpdate, VaultRecord } from '../records';
import type { VaultStore } from '../VaultStore';
import type { OfflineVaultCache } from './OfflineVaultCache';
import { conflictsWithService, groupByVault, seqsOf, sendQueuedWrite, type QueuedWrite, type VaultQueue } from './queuedWrites';
import { SyncStatusReporter, type SyncStatus, type SyncStatusListener } from './syncStatus';

export const LIST_OFFLINE_MESSAGE = 'Vault list is not available offline. Connect to the internet to load your vaults.';
export const VAULT_OFFLINE_MESSAGE = 'This vault is not available offline. Connect to the internet to open it.';
export const CREATE_OFFLINE_MESSAGE = 'Creating a new vault requires an internet connection.';
export const DELETE_OFFLINE_MESSAGE = 'Deleting a vault requires an internet connection.';
export const BLOB_OFFLINE_MESSAGE =
  'Vault data is not cached for offline use. Open this vault once while online to enable offline access.';
export const SAVE_FAILED_MESSAGE = 'Save failed';

/** A queued write is given up after this many failed drains. */
export const MAX_ATTEMPTS = 3;

export interface OfflineSyncStoreOptions {
  service: VaultStore;
  cache: OfflineVaultCache;
  /** The browser's online flag at the moment of a call; the store never probes the network. */
  isOnline?: () => boolean;
  now?: () => number;
}

interface StagedRecord {
  record: VaultEnvelopeRequest;
  /** True when the record was not sent, so its save must go through the queue. */
  queued: boolean;
}

interface DrainOutcome {
  failed: boolean;
  /**
   * Changes may have been lost: writes were given up after their last attempt, or the queue itself
   * could not be read or written.
   */
  lost?: boolean;
  conflictVaultId?: string;
}

/**
 * The installed app's back end: the service while the browser is online, the offline cache and a
 * write queue while it is not. A save's record and bytes are queued together, so a drain never
 * sends a record without the bytes it opens, and a vault whose service blob changed meanwhile is
 * held until the user chooses which version to keep.
 */
export class OfflineSyncStore implements VaultStore {
  private readonly service: VaultStore;
  private readonly cache: OfflineVaultCache;
  private readonly isOnline: () => boolean;
  private readonly now: () => number;
  private readonly reporter = new SyncStatusReporter();
  private readonly staged = new Map<string, StagedRecord>();
  private draining = false;
  private drainAgain = false;

  constructor(options: OfflineSyncStoreOptions) {
    this.service = options.service;
    this.cache = options.cache;
    this.isOnline = options.isOnline ?? (() => navigator.onLine);
    this.now = options.now ?? Date.now;
    void this.recount();
  }

  get status(): SyncStatus {
    return this.reporter.status;
  }

  onStatusChange(listener: SyncStatusListener): () => void {
    return this.reporter.listen(listener);
  }

  async listVaults(): Promise<VaultRecord[]> {
    if (this.isOnline()) {
      const items = await this.service.listVaults();
      await ignoreFailure(this.cache.setVaultList(items));
      return items;
    }
    return orFail(await this.cache.getVaultList().catch(() => null), LIST_OFFLINE_MESSAGE);
  }

  /** Online, a vault whose save still waits in the queue answers that save's title and envelope. */
  async getVault(id: string): Promise<VaultDetail> {
    if (this.isOnline()) {
      const detail = await this.service.getVault(id);
      await ignoreFailure(this.cache.setVaultMeta(detail));
      const queued = await this.queuedSave(id);
      return queued ? { ...detail, ...queued.record } : detail;
    }
    return orFail(await this.cache.getVaultMeta(id).catch(() => null), VAULT_OFFLINE_MESSAGE);
  }

  createVault(request: VaultEnvelopeRequest): Promise<CreateVaultAnswer> {
    if (!this.isOnline()) return Promise.reject(new Error(CREATE_OFFLINE_MESSAGE));
    return this.service.createVault(request);
  }

  /**
   * Online with nothing queued for the vault, the record goes to the service. Either way it is kept
   * until the save's bytes arrive: when those must be queued, the record is queued with them.
   */
  async updateVault(id: string, request: VaultEnvelopeRequest): Promise<void> {
    const queued = !this.isOnline() || (await this.hasQueuedWrites(id));
    if (!queued) await this.service.updateVault(id, request);
    this.staged.set(id, { record: request, queued });
  }

  async deleteVault(id: string): Promise<void> {
    if (!this.isOnline()) throw new Error(DELETE_OFFLINE_MESSAGE);
    await this.service.deleteVault(id);
    await ignoreFailure(this.cache.removeVault(id));
  }

  async uploadBlob(id: string, bytes: Uint8Array): Promise<void> {
    const staged = this.staged.get(id);
    this.staged.delete(id);
    if (!this.isOnline() || staged?.queued || (await this.hasQueuedWrites(id))) {
      await this.queueSave(id, staged?.record ?? null, bytes);
      return;
    }
    await this.service.uploadBlob(id, bytes);
    const detail = await this.service.getVault(id);
    await ignoreFailure(this.cache.acceptServerState(detail, bytes));
    this.reporter.report({ ...this.status, lastSyncedAt: this.now() });
  }

  /** Online, a vault whose save still waits in the queue answers that save's bytes, the newest there are. */
  async downloadBlob(id: string): Promise<Uint8Array> {
    if (this.isOnline()) {
      const queued = await this.queuedSave(id);
      if (queued) return queued.bytes;
      const bytes = await this.service.downloadBlob(id);
      await ignoreFailure(this.cache.setDownloadedBlob(id, bytes));
      return bytes;
    }
    const cached = await this.cache.getBlob(id).catch(() => null);
    return orFail(cached?.buf ?? null, BLOB_OFFLINE_MESSAGE);
  }

  async updateMeta(id: string, update: VaultMetaUpdate): Promise<void> {
    if (this.isOnline()) return this.service.updateMeta(id, update);
    await this.cache.enqueueMeta(id, update);
    await this.recount();
  }

  async getStorage(): Promise<StorageSummary> {
    if (this.isOnline()) return this.service.getStorage();
    return { vaults: [], total_bytes: 0 };
  }

  /** Sends the queue, unless offline or a drain is already running. */
  async drainSyncQueue(): Promise<void> {
    if (!this.isOnline() || this.draining) return;
    this.draining = true;
    let outcome: DrainOutcome | null;
    try {
      outcome = await this.sendQueue();
    } catch {
      outcome = { failed: true, lost: true };
    } finally {
      this.draining = false;
    }
    if (outcome) await this.reportOutcome(outcome);
    else if (this.status.pendingCount !== 0) this.reporter.reportCount(0);
    if (this.drainAgain) {
      this.drainAgain = false;
      await this.drainSyncQueue();
    }
  }

  /**
   * Settles a reported conflict. "local" sends the vault's queued writes over the service's
   * version; any other choice drops them and caches the service's version for the next open.
   */
  async resolveConflict(vaultId: string, choice: string): Promise<void> {
    let outcome: DrainOutcome;
    try {
      if (choice === 'local') outcome = { failed: !(await this.sendVaultWrites(vaultId)) };
      else {
        await this.takeServiceVersion(vaultId);
        outcome = { failed: false };
      }
    } catch {
      outcome = { failed: true, lost: true };
    }
    await this.reportOutcome(outcome);
  }

  private async sendQueue(): Promise<DrainOutcome | null> {
    const entries = await this.cache.getSyncQueue();
    if (entries.length === 0) return null;
    this.reporter.report({ ...this.status, state: 'syncing' });
    const outcome: DrainOutcome = { failed: false };
    for (const vault of groupByVault(entries)) {
      const check = await this.checkForConflict(vault);
      if (check === 'conflict') outcome.conflictVaultId ??= vault.vaultId;
      else if (check === 'unreachable' && vault.save) await this.countFailedRun(vault.save, outcome);
      if (check) continue;
      for (const write of vault.writes) {
        if (!(await this.sendWrite(write))) await this.countFailedRun(write, outcome);
      }
    }
    return outcome;
  }

  private async countFailedRun(write: QueuedWrite, outcome: DrainOutcome): Promise<void> {
    outcome.failed = true;
    if (await this.cache.recordFailedRun(seqsOf(write), MAX_ATTEMPTS)) outcome.lost = true;
  }

  /**
   * Asks the service once per vault with queued bytes whether its blob moved on. The vault is held
   * when it did, and when the service cannot say.
   */
  private async checkForConflict(vault: VaultQueue): Promise<'conflict' | 'unreachable' | null> {
    // Bytes built on nothing fetched online cannot have been overtaken: nothing to ask.
    if (!vault.save?.entries.some((entry) => entry.op === 'uploadBlob' && entry.base_version_id)) return null;
    let serviceVersion: string | null | undefined;
    try {
      serviceVersion = (await this.service.getVault(vault.vaultId)).minio_version_id;
    } catch {
      return 'unreachable';
    }
    return conflictsWithService(vault.save, serviceVersion) ? 'conflict' : null;
  }

  /** Sends one write and removes it from the queue; answers false when the service refused it. */
  private async sendWrite(write: QueuedWrite): Promise<boolean> {
    let sent;
    try {
      sent = await sendQueuedWrite(this.service, write);
    } catch {
      return false;
    }
    if (sent) await this.cache.acceptServerState(sent.detail, sent.bytes, seqsOf(write));
    else await this.cache.dequeue(seqsOf(write));
    return true;
  }

  /** Sends a vault's writes without a conflict check; a failed one stays queued, attempts unchanged. */
  private async sendVaultWrites(vaultId: string): Promise<boolean> {
    const vault = groupByVault(await this.cache.getSyncQueue()).find((queue) => queue.vaultId === vaultId);
    let allSent = true;
    for (const write of vault?.writes ?? []) allSent = (await this.sendWrite(write)) && allSent;
    return allSent;
  }

  private async takeServiceVersion(vaultId: string): Promise<void> {
    await this.cache.clearSyncQueueForVault(vaultId);
    // The next open reads the service anyway when this refresh fails.
    await ignoreFailure(
      (async () => {
        const detail = await this.service.getVault(vaultId);
        const bytes = await this.service.downloadBlob(vaultId);
        await this.cache.acceptServerState(detail, bytes);
      })(),
    );
  }

  private async reportOutcome(outcome: DrainOutcome): Promise<void> {
    const pendingCount = await this.cache.getPendingCount().catch(() => this.status.pendingCount);
    const { lastSyncedAt } = this.status;
    if (outcome.conflictVaultId) {
      this.reporter.report({ state: 'conflict', pendingCount, lastSyncedAt, conflictVaultId: outcome.conflictVaultId });
    } else if (outcome.failed && (pendingCount > 0 || outcome.lost)) {
      // Changes given up are not "synced", even when nothing is left to send.
      this.reporter.report({ state: 'error', pendingCount, lastSyncedAt });
    } else {
      this.reporter.report({ state: 'idle', pendingCount, lastSyncedAt: this.now() });
    }
  }

  /** Queues a save with its record; a save that cannot be kept fails rather than being half queued. */
  private async queueSave(id: string, record: VaultEnvelopeRequest | null, bytes: Uint8Array): Promise<void> {
    try {
      await this.cache.queueSave(id, record, bytes);
    } catch {
      throw new Error(SAVE_FAILED_MESSAGE);
    }
    await this.recount();
    // Online, the save only waited behind the vault's earlier writes: send it after them.
    if (this.isOnline()) this.requestDrain();
  }

  private requestDrain(): void {
    if (this.draining) this.drainAgain = true;
    else void this.drainSyncQueue();
  }

  private queuedSave(id: string) {
    return this.cache.getQueuedSave(id).catch(() => null);
  }

  private async hasQueuedWrites(id: string): Promise<boolean> {
    const entries = await this.cache.getSyncQueue().catch(() => []);
    return entries.some((entry) => entry.vault_id === id);
  }

  private async recount(): Promise<void> {
    const count = await this.cache.getPendingCount().catch(() => null);
    if (count !== null && count !== this.status.pendingCount) this.reporter.reportCount(count);
  }
}

async function ignoreFailure(work: Promise<unknown>): Promise<void> {
  try {
    await work;
  } catch {
    // A cache that cannot be written never fails the service call it follows.
  }
}

function orFail<T>(value: T | null, message: string): T {
  if (value === null) throw new Error(message);
  return value;
}
