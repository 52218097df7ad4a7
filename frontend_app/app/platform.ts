/** Name of the frozen bridge object that the desktop shell injects before any page script runs. */
export const DESKTOP_BRIDGE_NAME = '__QUORRELSTEAD_IPC__';

/** True inside the desktop shell's web view; false in a browser and where there is no window. */
export function isDesktop(): boolean {
  if (typeof window === 'undefined') return false;
  return (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_NAME] != null;
}
