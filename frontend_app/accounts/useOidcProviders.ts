import { useEffect, useState } from 'react';
import { authApi, type OidcProvider } from './authApi';

/**
 * Local-storage key of the provider list last fetched. The sign-in pages draw it from their first
 * render, so the buttons arriving with the answer do not push the form down; the head script of the
 * built page reads the same key.
 */
export const REMEMBERED_PROVIDERS_KEY = 'quorrelstead-sign-in-providers';

const isProvider = (entry: unknown): entry is OidcProvider =>
  typeof (entry as OidcProvider | null)?.id === 'string' && typeof (entry as OidcProvider).display_name === 'string';

function rememberedProviders(): OidcProvider[] {
  try {
    const list: unknown = JSON.parse(localStorage.getItem(REMEMBERED_PROVIDERS_KEY) ?? '[]');
    return Array.isArray(list) && list.every(isProvider) ? list : [];
  } catch {
    return [];
  }
}

function remember(list: OidcProvider[]): void {
  try {
    if (list.length === 0) localStorage.removeItem(REMEMBERED_PROVIDERS_KEY);
    else localStorage.setItem(REMEMBERED_PROVIDERS_KEY, JSON.stringify(list.map(({ id, display_name }) => ({ id, display_name }))));
  } catch {
    // Without storage the buttons appear when the answer comes.
  }
}

/**
 * The service's identity providers: the list last fetched at once, then the service's answer; a
 * failure leaves the list empty.
 */
export function useOidcProviders(): OidcProvider[] {
  const [providers, setProviders] = useState(() => (typeof localStorage === 'undefined' ? [] : rememberedProviders()));
  useEffect(() => {
    let current = true;
    authApi
      .listOidcProviders()
      .then((list) => {
        const answered = Array.isArray(list) ? list.filter(isProvider) : [];
        remember(answered);
        if (current) setProviders(answered);
      })
      .catch(() => {
        if (current) setProviders([]);
      });
    return () => {
      current = false;
    };
  }, []);
  return providers;
}
