import { useEffect, useState } from 'react';
import { authApi, type OidcProvider } from './authApi';

/** The service's identity providers, fetched once; a failure leaves the list empty. */
export function useOidcProviders(): OidcProvider[] {
  const [providers, setProviders] = useState<OidcProvider[]>([]);
  useEffect(() => {
    let current = true;
    authApi
      .listOidcProviders()
      .then((list) => {
        if (current && Array.isArray(list)) setProviders(list);
      })
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, []);
  return providers;
}
