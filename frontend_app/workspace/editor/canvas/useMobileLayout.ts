import { useSyncExternalStore } from 'react';

/** Windows at most this wide get the editor's touch layout. */
export const MOBILE_LAYOUT_QUERY = '(max-width: 768px)';

function mediaQuery(): MediaQueryList | null {
  return typeof window === 'undefined' ? null : (window.matchMedia?.(MOBILE_LAYOUT_QUERY) ?? null);
}

function subscribe(onChange: () => void): () => void {
  const query = mediaQuery();
  query?.addEventListener('change', onChange);
  return () => query?.removeEventListener('change', onChange);
}

const isNarrow = () => mediaQuery()?.matches ?? false;

/** Whether the editor shows its touch layout; follows the window's width while it changes. */
export function useMobileLayout(): boolean {
  return useSyncExternalStore(subscribe, isNarrow, () => false);
}
