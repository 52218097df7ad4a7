/**
 * Unsaved work that the frame must not throw away: the editor and the board report here, so that
 * an idle sign-out can let a save finish first and a new service-worker build can wait to reload.
 */
export interface PendingWork {
  /** True while there are edits not yet stored or a save is running. */
  isPending(): boolean;
  /** Saves what is unsaved, or waits for the running save. */
  finish(): Promise<void>;
}

const sources = new Set<PendingWork>();
const listeners = new Set<() => void>();

/** Registers a source of pending work; call the returned function when it goes away. */
export function registerPendingWork(work: PendingWork): () => void {
  sources.add(work);
  return () => {
    sources.delete(work);
    notifyPendingWorkChanged();
  };
}

/** Sources call this whenever their pending state may have changed. */
export function notifyPendingWorkChanged(): void {
  for (const listener of [...listeners]) listener();
}

export function hasPendingWork(): boolean {
  for (const work of sources) if (work.isPending()) return true;
  return false;
}

/** Calls `callback` once, as soon as nothing is pending (at once when nothing is). */
export function whenNoPendingWork(callback: () => void): void {
  if (!hasPendingWork()) {
    callback();
    return;
  }
  const check = () => {
    if (hasPendingWork()) return;
    listeners.delete(check);
    callback();
  };
  listeners.add(check);
}

/** Lets every source finish its save, waiting at most `timeoutMs`; failures do not hold anyone up. */
export async function settlePendingWork(timeoutMs: number): Promise<void> {
  const pending = [...sources].filter((work) => work.isPending());
  if (pending.length === 0) return;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const deadline = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, timeoutMs);
  });
  const saves = Promise.allSettled(pending.map((work) => work.finish()));
  await Promise.race([saves, deadline]);
  clearTimeout(timer);
}
