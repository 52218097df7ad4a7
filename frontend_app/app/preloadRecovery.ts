/** Session-storage marker of a reload already made for a module that failed to load. */
export const RELOAD_MARKER_KEY = 'qls-preload-error-reload';
/** Name of the event the build's module loader raises on the window when a module cannot be loaded. */
export const PRELOAD_ERROR_EVENT = 'vite:preloadError';
export const RELOAD_MARKER_LIFETIME_MS = 15_000;

/** Whether the server that sent this page answers now; a HEAD request, past every cache. */
async function pageServerAnswers(): Promise<boolean> {
  try {
    return (await fetch('/', { method: 'HEAD', cache: 'no-store' })).ok;
  } catch {
    return false;
  }
}

/**
 * After a deployment an open tab may ask for module files that no longer exist; one reload fetches
 * the new build. The marker stops a reload loop when the module is really missing. A server that
 * does not answer at all is not reloaded into an error page: the page that asked for the module
 * names the failure, and what the user typed stays.
 */
export function installPreloadRecovery(reload: () => void = () => window.location.reload(), serverAnswers = pageServerAnswers): void {
  window.addEventListener(PRELOAD_ERROR_EVENT, () => {
    try {
      if (sessionStorage.getItem(RELOAD_MARKER_KEY) !== null) return;
      sessionStorage.setItem(RELOAD_MARKER_KEY, '1');
    } catch {
      return;
    }
    void serverAnswers().then((answers) => {
      if (answers) reload();
      else sessionStorage.removeItem(RELOAD_MARKER_KEY);
    });
  });
  setTimeout(() => {
    try {
      sessionStorage.removeItem(RELOAD_MARKER_KEY);
    } catch {
      // Nothing to clear when session storage is unavailable.
    }
  }, RELOAD_MARKER_LIFETIME_MS);
}
