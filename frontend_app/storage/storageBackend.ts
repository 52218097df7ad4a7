import { LocalVaultStore } from './LocalVaultStore';
import { ServerVaultStore } from './ServerVaultStore';
import type { VaultStore } from './VaultStore';

let serverStore: ServerVaultStore | null = null;
let localStore: LocalVaultStore | null = null;

/**
 * The page's one back end of a kind: "local" is the desktop's own store, every other kind (the
 * storage mode's null included) the vault service. Each is made on first request and kept.
 */
export function getStorageBackend(kind: string | null = 'server'): VaultStore {
  if (kind === 'local') return (localStore ??= new LocalVaultStore());
  return (serverStore ??= new ServerVaultStore());
}

/** True when the page runs as an installed app, in its own window or from the home screen. */
export function isStandalone(): boolean {
  if (typeof window === 'undefined') return false;
  if (window.matchMedia?.('(display-mode: standalone)').matches) return true;
  return (window.navigator as Navigator & { standalone?: boolean }).standalone === true;
}
