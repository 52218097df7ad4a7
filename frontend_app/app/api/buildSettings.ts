/** Service settings fixed when the web build is made (Vite `import.meta.env`). */

const FALLBACK_API_ORIGIN = 'http://127.0.0.1:8787';
const FALLBACK_HOSTED_HOST_NAMES = ['app.quorrelstead.example', 'quorrelstead.example'];
// Loopback names never count as hosted: a page served from the local machine talks to its own origin.
const NEVER_HOSTED = new Set(['localhost', '127.0.0.1', '::1', '[::1]']);

export function parseHostedHostNames(setting: string | undefined): string[] {
  const names = (setting ?? '')
    .split(',')
    .map((name) => name.trim().toLowerCase())
    .filter((name) => name !== '');
  return (names.length > 0 ? names : FALLBACK_HOSTED_HOST_NAMES).filter((name) => !NEVER_HOSTED.has(name));
}

/** The vault service's own origin, used by the desktop and by the hosted web app. */
export const defaultApiOrigin: string =
  (import.meta.env.VITE_DEFAULT_API_ORIGIN as string | undefined)?.trim() || FALLBACK_API_ORIGIN;

/** Host names under which the web app itself is hosted; elsewhere the page uses its own origin. */
export const hostedHostNames: readonly string[] = parseHostedHostNames(
  import.meta.env.VITE_HOSTED_HOST_NAMES as string | undefined,
);
