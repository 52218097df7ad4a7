import { useAuthStore } from '../stores/authStore';
import { useModeStore } from '../stores/modeStore';
import { ApiError } from './ApiError';
import { getServerBase } from './serverBase';
import { fetchFromService } from './ServiceUnreachableError';

export { ApiError } from './ApiError';
export { ServiceUnreachableError } from './ServiceUnreachableError';
export { builtServiceOrigin, getServerBase, setServerUrl, normaliseServerUrl, migrateServerUrl } from './serverBase';

export const SESSION_EXPIRED_MESSAGE = 'Session expired — please log in again';

const ABSOLUTE_URL = /^https?:\/\//i;

/** The service's origin as a user would type it: the server base, or this page's own origin. */
export function serviceOrigin(): string {
  return getServerBase() || (typeof window === 'undefined' ? '' : window.location.origin);
}

/** The service's JSON root: the server base and "/api", or "/api" alone for the page's own origin. */
export function apiRoot(): string {
  return `${getServerBase()}/api`;
}

/** Absolute addresses pass unchanged; "/api/…" paths and bare paths both land under the API root. */
export function resolveApiPath(path: string): string {
  if (ABSOLUTE_URL.test(path)) return path;
  const root = apiRoot();
  if (path.startsWith('/api/')) return root === '/api' ? path : root + path.slice('/api'.length);
  return root + path;
}

/** For addresses the browser opens itself: a bare path gets "/api" in front first. */
export function apiUrl(path: string): string {
  if (!path.startsWith('/api/') && !ABSOLUTE_URL.test(path)) return resolveApiPath(`/api${path}`);
  return resolveApiPath(path);
}

/**
 * Exchanges the refresh token for a new access token. False only when the service refuses (an
 * answer outside 200–299): that alone ends the session. A refresh that got no answer (a reload or
 * a dropped connection) fails as a failed fetch does, with `ServiceUnreachableError`, and an answer
 * without a usable token fails with its own error; both keep the session, which the service never
 * refused.
 */
export async function refreshAccessToken(refreshToken: string): Promise<boolean> {
  const res = await fetchFromService(serviceOrigin(), `${apiRoot()}/auth/refresh`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ refresh_token: refreshToken }),
  });
  if (!res.ok) return false;
  const body = (await res.json()) as { access_token?: unknown } | null;
  if (typeof body?.access_token !== 'string' || body.access_token === '') {
    throw new Error('The vault service renewed the session without an access token');
  }
  useAuthStore.getState().setAccessToken(body.access_token);
  return true;
}

async function errorFromAnswer(res: Response): Promise<ApiError> {
  let body: unknown = {};
  try {
    body = await res.json();
  } catch {
    body = {};
  }
  const fields = (typeof body === 'object' && body !== null ? body : {}) as { error?: unknown; code?: unknown };
  const message = fields.error !== undefined && fields.error !== null ? String(fields.error) : res.statusText;
  const code = fields.code !== undefined && fields.code !== null ? String(fields.code) : undefined;
  return new ApiError(res.status, message, code);
}

/**
 * Sends one request with the session's bearer token. On 401 it refreshes once and repeats once
 * (only with a refresh token and outside local storage mode); a refused refresh signs out, a
 * refresh that failed otherwise fails the call and keeps the session.
 */
async function send(path: string, options: RequestInit, allowRefresh: boolean, jsonDefault: boolean): Promise<Response> {
  const { accessToken, refreshToken, logout } = useAuthStore.getState();
  const storageMode = useModeStore.getState().mode;

  const headers = new Headers();
  if (jsonDefault && !(options.body instanceof FormData)) headers.set('Content-Type', 'application/json');
  if (accessToken) headers.set('Authorization', `Bearer ${accessToken}`);
  new Headers(options.headers).forEach((value, name) => headers.set(name, value));

  const res = await fetchFromService(serviceOrigin(), resolveApiPath(path), { ...options, headers });

  if (res.status === 401 && storageMode !== 'local' && allowRefresh && refreshToken) {
    if (await refreshAccessToken(refreshToken)) return send(path, options, false, jsonDefault);
    logout();
    throw new ApiError(401, SESSION_EXPIRED_MESSAGE);
  }
  if (!res.ok) throw await errorFromAnswer(res);
  return res;
}

/** A JSON request: the parsed answer, or undefined for 204. */
export async function apiRequest<T = unknown>(path: string, options: RequestInit = {}, allowRefresh = true): Promise<T> {
  const res = await send(path, options, allowRefresh, true);
  if (res.status === 204) return undefined as T;
  return (await res.json()) as T;
}

/** A request whose answer is raw bytes; no JSON content type is added. */
export async function apiRequestBytes(path: string, options: RequestInit = {}, allowRefresh = true): Promise<Uint8Array> {
  const res = await send(path, options, allowRefresh, false);
  return new Uint8Array(await res.arrayBuffer());
}

const jsonBody = (body: unknown) => (body === undefined ? undefined : JSON.stringify(body));

export const apiClient = {
  get: <T = unknown>(path: string) => apiRequest<T>(path, { method: 'GET' }),
  getBytes: (path: string) => apiRequestBytes(path, { method: 'GET' }),
  post: <T = unknown>(path: string, body?: unknown) => apiRequest<T>(path, { method: 'POST', body: jsonBody(body) }),
  patch: <T = unknown>(path: string, body?: unknown) => apiRequest<T>(path, { method: 'PATCH', body: jsonBody(body) }),
  put: <T = unknown>(path: string, body?: unknown) => apiRequest<T>(path, { method: 'PUT', body: jsonBody(body) }),
  postBytes: <T = unknown>(
    path: string,
    bytes: BodyInit,
    contentType = 'application/octet-stream',
    extraHeaders: Record<string, string> = {},
  ) => apiRequest<T>(path, { method: 'POST', body: bytes, headers: { 'Content-Type': contentType, ...extraHeaders } }),
  postForm: <T = unknown>(path: string, form: FormData) => apiRequest<T>(path, { method: 'POST', body: form }),
  delete: <T = unknown>(path: string) => apiRequest<T>(path, { method: 'DELETE' }),
};
