/** What the service hands the page at the end of a web sign-in, in the return address's fragment. */
export interface FederatedReturn {
  accessToken: string;
  refreshToken: string;
  /** True for an identity that has no account yet. */
  enrol: boolean;
}

/** Reads the fragment as URL-encoded pairs; null unless both tokens are there. */
export function readFederatedReturn(fragment: string): FederatedReturn | null {
  const pairs = new URLSearchParams(fragment.startsWith('#') ? fragment.slice(1) : fragment);
  const accessToken = pairs.get('access_token');
  const refreshToken = pairs.get('refresh_token');
  if (!accessToken || !refreshToken) return null;
  return { accessToken, refreshToken, enrol: pairs.get('enrol') === '1' };
}
