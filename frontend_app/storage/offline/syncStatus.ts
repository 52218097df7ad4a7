export type SyncState = 'idle' | 'syncing' | 'conflict' | 'error';

/** What the offline store reports to the page. */
export interface SyncStatus {
  state: SyncState;
  /** Entries waiting in the queue. */
  pendingCount: number;
  /** When the queue last emptied, in milliseconds since the epoch. */
  lastSyncedAt: number | null;
  /** With "conflict": the vault whose service blob changed since its cached blob was fetched. */
  conflictVaultId?: string;
}

export type SyncStatusListener = (status: SyncStatus) => void;

export const INITIAL_SYNC_STATUS: SyncStatus = { state: 'idle', pendingCount: 0, lastSyncedAt: null };

/** Keeps the latest status and tells every listener, the new one at once. */
export class SyncStatusReporter {
  private current: SyncStatus = INITIAL_SYNC_STATUS;
  private readonly listeners = new Set<SyncStatusListener>();

  get status(): SyncStatus {
    return this.current;
  }

  listen(listener: SyncStatusListener): () => void {
    this.listeners.add(listener);
    listener(this.current);
    return () => {
      this.listeners.delete(listener);
    };
  }

  report(status: SyncStatus): void {
    this.current = status;
    for (const listener of [...this.listeners]) listener(status);
  }

  /** Reports a new count, everything else unchanged. */
  reportCount(pendingCount: number): void {
    this.report({ ...this.current, pendingCount });
  }
}
