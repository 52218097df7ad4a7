import { DESKTOP_BRIDGE_NAME, isDesktop } from '../platform';
import { defaultApiOrigin, hostedHostNames } from './buildSettings';

/** Plain text (not JSON): the service origin the desktop talks to. */
export const SERVER_URL_STORAGE_KEY = 'quorrelstead-server-url';

const LOCAL_DEVELOPMENT_SERVER = /^http:\/\/(localhost|127\.0\.0\.1):8090$/i;

/**
 * The service the desktop program was built to reach, handed to the page on the shell's bridge;
 * `defaultApiOrigin` where the shell names none (and in a browser).
 */
export function builtServiceOrigin(): string {
  if (typeof window === 'undefined') return defaultApiOrigin;
  const bridge = (window as unknown as Record<string, { settings?: { serviceOrigin?: unknown } } | undefined>)[DESKTOP_BRIDGE_NAME];
  const origin = bridge?.settings?.serviceOrigin;
  return typeof origin === 'string' && origin !== '' ? normaliseServerUrl(origin) : defaultApiOrigin;
}

/** Trims, drops one trailing "/", then a trailing "/api". */
export function normaliseServerUrl(text: string): string {
  let url = text.trim();
  if (url.endsWith('/')) url = url.slice(0, -1);
  if (url.endsWith('/api')) url = url.slice(0, -4);
  return url;
}

/** Normalises, and replaces the retired local development server with the hosted service. */
export function migrateServerUrl(text: string): string {
  const url = normaliseServerUrl(text);
  return LOCAL_DEVELOPMENT_SERVER.test(url) ? builtServiceOrigin() : url;
}

export function setServerUrl(text: string): void {
  localStorage.setItem(SERVER_URL_STORAGE_KEY, migrateServerUrl(text));
}

function storedDesktopServer(): string {
  let stored: string | null = null;
  try {
    stored = localStorage.getItem(SERVER_URL_STORAGE_KEY);
  } catch {
    return builtServiceOrigin();
  }
  if (!stored) return builtServiceOrigin();
  const migrated = migrateServerUrl(stored);
  if (migrated !== stored) {
    try {
      localStorage.setItem(SERVER_URL_STORAGE_KEY, migrated);
    } catch {
      // Writing back only saves the next migration; the answer is the same.
    }
  }
  return migrated || builtServiceOrigin();
}

/**
 * The origin of the vault service, or "" for the page's own origin. Desktop: the stored address or
 * the service the program was built for. Browser: the hosted service on the hosted host names, the page's origin elsewhere.
 */
export function getServerBase(): string {
  if (typeof window === 'undefined') return '';
  if (isDesktop()) return storedDesktopServer();
  return hostedHostNames.includes(window.location.hostname.toLowerCase()) ? defaultApiOrigin : '';
}
