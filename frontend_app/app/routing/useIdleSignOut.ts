import { useEffect } from 'react';
import type { SessionKeys } from '../stores/authStore';
import { settlePendingWork } from '../pendingWork';

const ACTIVITY_EVENTS = ['mousemove', 'mousedown', 'keydown', 'scroll', 'touchstart'] as const;
/** How long an idle sign-out waits for a running or pending save before it signs out anyway. */
export const IDLE_SAVE_GRACE_MS = 10_000;

/**
 * Signs out after `minutes` without input while there is a session. Any input or visibility change
 * restarts the full period. Unsaved work gets the chance to be stored before the keys go.
 */
export function useIdleSignOut(
  minutes: number | null,
  accessToken: string | null,
  sessionKeys: SessionKeys | null,
  logout: () => void,
): void {
  useEffect(() => {
    if (!minutes || (!accessToken && !sessionKeys)) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let period = 0;
    let stopped = false;

    const signOut = async (firedPeriod: number) => {
      await settlePendingWork(IDLE_SAVE_GRACE_MS);
      // Input while the save finished means the user is back.
      if (!stopped && firedPeriod === period) logout();
    };
    const arm = () => {
      period += 1;
      clearTimeout(timer);
      const thisPeriod = period;
      timer = setTimeout(() => void signOut(thisPeriod), minutes * 60_000);
    };

    arm();
    for (const name of ACTIVITY_EVENTS) window.addEventListener(name, arm, { passive: true });
    document.addEventListener('visibilitychange', arm);
    return () => {
      stopped = true;
      clearTimeout(timer);
      for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, arm);
      document.removeEventListener('visibilitychange', arm);
    };
  }, [minutes, accessToken, sessionKeys, logout]);
}
