/** Addresses of a published map that open without the app: /p/<id> or /embed/<id>, one optional slash. */
const PUBLIC_PATH = /^\/(p|embed)\/[^/?#]+\/?$/;

export interface PublicRoute {
  publishId: string;
  embed: boolean;
}

export function isPublicPath(pathname: string): boolean {
  return PUBLIC_PATH.test(pathname);
}

/** The published map a path names, or null (also when its id cannot be percent-decoded). */
export function publicRouteFromPath(pathname: string): PublicRoute | null {
  const match = PUBLIC_PATH.exec(pathname);
  if (!match) return null;
  const segment = pathname.split('/')[2];
  try {
    return { publishId: decodeURIComponent(segment), embed: match[1] === 'embed' };
  } catch {
    return null;
  }
}
