import { useCallback, useEffect, useRef, useState } from 'react';
import { OfflineSyncStore } from '../../../storage/offline/OfflineSyncStore';
import { INITIAL_SYNC_STATUS, type SyncStatus } from '../../../storage/offline/syncStatus';
import type { VaultStore } from '../../../storage/VaultStore';

const SYNCED_NOTICE_MS = 3000;

export interface OfflineSync {
  online: boolean;
  status: SyncStatus;
  /** True for a few seconds after the queue has emptied. */
  syncedNotice: boolean;
  retry: () => void;
  keepOfflineEdits: (vaultId: string) => void;
  keepServerVersion: (vaultId: string) => void;
}

/**
 * The editor's side of the offline store: follows the browser's online flag, drains the queue when
 * the page opens online and whenever the network returns, and keeps the store's latest report.
 * Null when the page's store is not the offline one. `onServerVersionKept` runs after the user
 * dropped a vault's offline edits, so the page can show the service's version.
 */
export function useOfflineSync(store: VaultStore, onServerVersionKept: (vaultId: string) => void): OfflineSync | null {
  const syncStore = store instanceof OfflineSyncStore ? store : null;
  const [online, setOnline] = useState(() => typeof navigator === 'undefined' || navigator.onLine);
  const [status, setStatus] = useState<SyncStatus>(INITIAL_SYNC_STATUS);
  const [syncedNotice, setSyncedNotice] = useState(false);
  const serverVersionKept = useRef(onServerVersionKept);
  serverVersionKept.current = onServerVersionKept;

  useEffect(() => {
    if (!syncStore) return;
    let noticeTimer: ReturnType<typeof setTimeout> | undefined;
    let replay = true;
    const stopListening = syncStore.onStatusChange((next) => {
      setStatus(next);
      // The report replayed on subscribing is old news, not a sync that just finished.
      if (!replay && next.state === 'idle' && next.pendingCount === 0 && next.lastSyncedAt !== null) {
        clearTimeout(noticeTimer);
        setSyncedNotice(true);
        noticeTimer = setTimeout(() => setSyncedNotice(false), SYNCED_NOTICE_MS);
      }
    });
    replay = false;

    const goOnline = () => {
      setOnline(true);
      void syncStore.drainSyncQueue();
    };
    const goOffline = () => setOnline(false);
    window.addEventListener('online', goOnline);
    window.addEventListener('offline', goOffline);
    setOnline(navigator.onLine);
    if (navigator.onLine) void syncStore.drainSyncQueue();
    return () => {
      stopListening();
      clearTimeout(noticeTimer);
      window.removeEventListener('online', goOnline);
      window.removeEventListener('offline', goOffline);
    };
  }, [syncStore]);

  const retry = useCallback(() => void syncStore?.drainSyncQueue(), [syncStore]);
  const keepOfflineEdits = useCallback((vaultId: string) => void syncStore?.resolveConflict(vaultId, 'local'), [syncStore]);
  const keepServerVersion = useCallback(
    (vaultId: string) => {
      void syncStore?.resolveConflict(vaultId, 'server').then(() => serverVersionKept.current(vaultId));
    },
    [syncStore],
  );

  if (!syncStore) return null;
  return { online, status, syncedNotice, retry, keepOfflineEdits, keepServerVersion };
}
