import type { NodeUrl, VaultLink } from './mapTypes';

const WEB_SCHEME = /^https?:\/\//i;

/** The address a URL row opens: as typed with an http(s) scheme, else with "https://" in front. */
export function urlHref(url: string): string {
  return WEB_SCHEME.test(url) ? url : `https://${url}`;
}

export function urlDisplayText(entry: NodeUrl): string {
  return entry.label || entry.url.trim();
}

export function vaultLinkDisplayText(link: VaultLink): string {
  return link.label || link.id;
}

const VAULT_ID = /^[A-Za-z0-9_-]{1,128}$/;

/** Whether a stored vault-link id may be followed (it lands in a page path). */
export function isFollowableVaultId(id: unknown): id is string {
  return typeof id === 'string' && VAULT_ID.test(id);
}
