import { getOfflineSyncStore, getStorageBackend, isStandalone } from '../../../storage/storageBackend';
import type { VaultStore } from '../../../storage/VaultStore';

/** The editor's back end: the desktop's own store in local mode, the offline store in the installed app, else the service. */
export function editorVaultStore(local: boolean): VaultStore {
  if (local) return getStorageBackend('local');
  return isStandalone() ? getOfflineSyncStore() : getStorageBackend('server');
}
