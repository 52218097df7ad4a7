const DEFAULT_TARGET = '/vaults';

/**
 * Where to go after signing in: the `next` query parameter when it resolves to a path on this
 * page's own origin, else the vault list. Resolving (rather than looking at the first characters)
 * also catches "/\host" and tabs or newlines that browsers drop before following a link.
 */
export function postLoginTarget(search: string, origin: string = window.location.origin): string {
  const next = new URLSearchParams(search).get('next')?.trim();
  if (!next || !next.startsWith('/') || next.startsWith('//')) return DEFAULT_TARGET;
  let target: URL;
  try {
    target = new URL(next, origin);
  } catch {
    return DEFAULT_TARGET;
  }
  if (target.origin !== origin) return DEFAULT_TARGET;
  return target.pathname + target.search + target.hash;
}
