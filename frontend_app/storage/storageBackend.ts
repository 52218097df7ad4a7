import { jwtSubject } from '../accounts/device/jwtSubject';
import { useAuthStore } from '../app/stores/authStore';
import { LocalVaultStore } from './LocalVaultStore';
import { OfflineSyncStore } from './offline/OfflineSyncStore';
import { OfflineVaultCache } from './offline/OfflineVaultCache';
import { ServerVaultStore } from './ServerVaultStore';
import type { VaultStore } from './VaultStore';

let serverStore: ServerVaultStore | null = null;
let localStore: LocalVaultStore | null = null;
let offlineStore: OfflineSyncStore | null = null;

/**
 * The page's one back end of a kind: "local" is the desktop's own store, every other kind (the
 * storage mode's null included) the vault service. Each is made on first request and kept.
 */
export function getStorageBackend(kind: string | null = 'server'): VaultStore {
  if (kind === 'local') return (localStore ??= new LocalVaultStore());
  return (serverStore ??= new ServerVaultStore());
}

/** The page's one offline store, with its own service back end and a cache for the signed-in account. */
export function getOfflineSyncStore(): OfflineSyncStore {
  offlineStore ??= new OfflineSyncStore({
    service: new ServerVaultStore(),
    cache: new OfflineVaultCache({ accountOf: () => jwtSubject(useAuthStore.getState().accessToken) }),
  });
  return offlineStore;
}

/** True when the page runs as an installed app, in its own window or from the home screen. */
export function isStandalone(): boolean {
  if (typeof window === 'undefined') return false;
  if (window.matchMedia?.('(display-mode: standalone)').matches) return true;
  return (window.navigator as Navigator & { standalone?: boolean }).standalone === true;
}
