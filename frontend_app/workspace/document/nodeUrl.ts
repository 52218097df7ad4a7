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
