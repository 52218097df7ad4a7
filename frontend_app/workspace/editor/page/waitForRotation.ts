import { useAuthStore } from '../../../app/stores/authStore';

/** Resolves once no password change is re-sealing keys, so that a save seals under the new keys. */
export function waitForRotation(): Promise<void> {
  if (!useAuthStore.getState().rotationInProgress) return Promise.resolve();
  return new Promise((resolve) => {
    const stop = useAuthStore.subscribe((state) => {
      if (state.rotationInProgress) return;
      stop();
      resolve();
    });
  });
}
