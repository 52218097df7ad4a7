/** Session-storage marker of a reload already made for a module that failed to load. */
export const RELOAD_MARKER_KEY = 'qls-preload-error-reload';
/** Name of the event the build's module loader raises on the window when a module cannot be loaded. */
export const PRELOAD_ERROR_EVENT = 'vite:preloadError';
export const RELOAD_MARKER_LIFETIME_MS = 15_000;

/**
 * After a deployment an open tab may ask for module files that no longer exist; one reload fetches
 * the new build. The marker stops a reload loop when the module is really missing.
 */
export function installPreloadRecovery(reload: () => void = () => window.location.reload()): void {
  window.addEventListener(PRELOAD_ERROR_EVENT, () => {
    try {
      if (sessionStorage.getItem(RELOAD_MARKER_KEY) !== null) return;
      sessionStorage.setItem(RELOAD_MARKER_KEY, '1');
    } catch {
      return;
    }
    reload();
  });
  setTimeout(() => {
    try {
      sessionStorage.removeItem(RELOAD_MARKER_KEY);
    } catch {
      // Nothing to clear when session storage is unavailable.
    }
  }, RELOAD_MARKER_LIFETIME_MS);
}
