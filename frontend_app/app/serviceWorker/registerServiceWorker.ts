import { Workbox } from 'workbox-window';
import { whenNoPendingWork } from '../pendingWork';

/**
 * Registers /sw.js once the page has loaded. When a new worker takes over from an earlier one (or
 * from one another tab registered), the page reloads into the new build, but only once no edit is
 * unsaved and no save is running. The first installation reloads nothing.
 */
export function registerServiceWorker(reload: () => void = () => window.location.reload()): void {
  if (!('serviceWorker' in navigator)) return;
  const workbox = new Workbox('/sw.js', { scope: '/', type: 'classic' });
  let reloadQueued = false;
  workbox.addEventListener('activated', (event) => {
    if (!(event.isUpdate || event.isExternal) || reloadQueued) return;
    reloadQueued = true;
    whenNoPendingWork(reload);
  });
  void workbox.register().catch(() => {
    // Without a worker the app still runs; it only loses its offline copy.
  });
}
