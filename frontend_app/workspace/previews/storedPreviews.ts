type Listener = (vaultId: string) => void;

const listeners = new Set<Listener>();

/**
 * Says that a vault's preview pictures were just stored. They go up after the save that made them,
 * often after the user has left the editor, so a vault list already open fetches them again.
 */
export function announceStoredPreviews(vaultId: string): void {
  for (const listener of listeners) listener(vaultId);
}

/** Hears every announcement until the returned function is called. */
export function onStoredPreviews(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
