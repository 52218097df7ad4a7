// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAuthStore } from '../stores/authStore';
import { useModeStore } from '../stores/modeStore';
import { defaultApiOrigin, parseHostedHostNames } from './buildSettings';
import {
  ApiError,
  apiClient,
  apiRequest,
  apiRequestBytes,
  apiUrl,
  builtServiceOrigin,
  getServerBase,
  migrateServerUrl,
  normaliseServerUrl,
  resolveApiPath,
  ServiceUnreachableError,
} from './client';

/** The ApiError a failing call rejects with. */
async function failure(call: Promise<unknown>): Promise<ApiError> {
  return call.then(
    () => {
      throw new Error('expected the call to fail');
    },
    (e: ApiError) => e,
  );
}

type Answer = { status: number; body?: string | null; statusText?: string } | Error;

/** Stubs fetch with answers given in order and records every call. */
function stubFetch(...answers: Answer[]) {
  const calls: { url: string; init: RequestInit; headers: Headers }[] = [];
  const fetchMock = vi.fn(async (url: string, init: RequestInit = {}) => {
    calls.push({ url, init, headers: new Headers(init.headers) });
    const answer = answers.shift();
    if (!answer) throw new Error(`unexpected request to ${url}`);
    if (answer instanceof Error) throw answer;
    return new Response(answer.body ?? null, { status: answer.status, statusText: answer.statusText ?? '' });
  });
  vi.stubGlobal('fetch', fetchMock);
  return calls;
}

const json = (value: unknown) => JSON.stringify(value);
const keys = {
  masterKey: new Uint8Array(32),
  classicalPrivKey: new Uint8Array(32),
  classicalPubKey: new Uint8Array(32),
  pqPrivKey: new Uint8Array(2400),
  pqPubKey: new Uint8Array(1184),
};

function signIn(refreshToken: string | null = 'refresh-1') {
  useAuthStore.getState().setTokens('access-1', refreshToken, 'alice');
  useAuthStore.getState().setSessionKeys(keys);
}

function setDesktop(on: boolean) {
  if (on) (window as unknown as Record<string, unknown>).__QUORRELSTEAD_IPC__ = { invoke: () => Promise.resolve() };
  else delete (window as unknown as Record<string, unknown>).__QUORRELSTEAD_IPC__;
}

beforeEach(() => {
  localStorage.clear();
  useAuthStore.getState().logout();
  useModeStore.getState().clearMode();
  setDesktop(false);
});
afterEach(() => {
  vi.unstubAllGlobals();
  setDesktop(false);
});

describe('server address', () => {
  it.each([
    ['https://svc.example/api/', 'https://svc.example'],
    ['https://svc.example/api', 'https://svc.example'],
    ['  https://svc.example/  ', 'https://svc.example'],
    ['https://svc.example//', 'https://svc.example/'],
    ['https://svc.example/api/api', 'https://svc.example/api'],
    ['https://svc.example', 'https://svc.example'],
  ])('normaliseServerUrl(%j) = %j', (input, expected) => {
    expect(normaliseServerUrl(input)).toBe(expected);
  });

  it.each([
    ['http://localhost:8090', defaultApiOrigin],
    ['http://127.0.0.1:8090/api/', defaultApiOrigin],
    ['HTTP://LOCALHOST:8090/', defaultApiOrigin],
    ['https://localhost:8090', 'https://localhost:8090'],
    ['http://127.0.0.1:8091', 'http://127.0.0.1:8091'],
    ['https://svc.example/api', 'https://svc.example'],
  ])('migrateServerUrl(%j) = %j', (input, expected) => {
    expect(migrateServerUrl(input)).toBe(expected);
  });

  it.each([
    { stored: null, base: defaultApiOrigin, after: null },
    { stored: '', base: defaultApiOrigin, after: '' },
    { stored: 'http://localhost:8090', base: defaultApiOrigin, after: defaultApiOrigin },
    { stored: 'https://svc.example/api/', base: 'https://svc.example', after: 'https://svc.example' },
    { stored: 'https://svc.example', base: 'https://svc.example', after: 'https://svc.example' },
  ])('on the desktop, stored $stored gives $base and leaves $after', ({ stored, base, after }) => {
    setDesktop(true);
    if (stored !== null) localStorage.setItem('quorrelstead-server-url', stored);
    expect(getServerBase()).toBe(base);
    expect(localStorage.getItem('quorrelstead-server-url')).toBe(after);
  });

  it('in a browser on a host that is not hosted, talks to its own origin', () => {
    localStorage.setItem('quorrelstead-server-url', 'https://svc.example');
    expect(getServerBase()).toBe('');
    expect(resolveApiPath('/mindmaps')).toBe('/api/mindmaps');
  });

  it.each([
    [undefined, ['app.quorrelstead.example', 'quorrelstead.example']],
    ['', ['app.quorrelstead.example', 'quorrelstead.example']],
    [' One.Example , two.example,', ['one.example', 'two.example']],
    ['localhost,127.0.0.1,web.example', ['web.example']],
  ])('hosted host names from %j', (setting, expected) => {
    expect(parseHostedHostNames(setting)).toEqual(expected);
  });
});

describe('paths', () => {
  it.each([
    [false, '/api/mindmaps', '/api/mindmaps'],
    [false, '/mindmaps', '/api/mindmaps'],
    [false, '/api', '/api/api'],
    [true, '/api/mindmaps', `${defaultApiOrigin}/api/mindmaps`],
    [true, '/mindmaps', `${defaultApiOrigin}/api/mindmaps`],
    [true, 'HTTPS://files.example/x?y', 'HTTPS://files.example/x?y'],
  ])('desktop %s: resolveApiPath(%j) = %j', (desktop, path, expected) => {
    setDesktop(desktop);
    expect(resolveApiPath(path)).toBe(expected);
  });

  it('apiUrl puts /api in front of a bare path', () => {
    expect(apiUrl('/oidc/start/x')).toBe('/api/oidc/start/x');
    expect(apiUrl('/api/oidc/start/x')).toBe('/api/oidc/start/x');
  });
});

describe('401 handling', () => {
  it('refreshes exactly once and repeats exactly once with the new token', async () => {
    signIn();
    const calls = stubFetch(
      { status: 401, body: json({ error: 'expired' }) },
      { status: 200, body: json({ access_token: 'access-2', refresh_token: 'ignored' }) },
      { status: 200, body: json({ vaults: 3 }) },
    );
    await expect(apiClient.get('/mindmaps')).resolves.toEqual({ vaults: 3 });
    expect(calls.map((c) => `${c.init.method} ${c.url}`)).toEqual([
      'GET /api/mindmaps',
      'POST /api/auth/refresh',
      'GET /api/mindmaps',
    ]);
    expect(calls[1].headers.get('Authorization')).toBeNull();
    expect(JSON.parse(calls[1].init.body as string)).toEqual({ refresh_token: 'refresh-1' });
    expect(calls[2].headers.get('Authorization')).toBe('Bearer access-2');
    expect(useAuthStore.getState().refreshToken).toBe('refresh-1');
  });

  it('passes a 401 on the repeat to the caller and keeps the user signed in', async () => {
    signIn();
    const calls = stubFetch(
      { status: 401, body: json({ error: 'expired' }) },
      { status: 200, body: json({ access_token: 'access-2' }) },
      { status: 401, body: json({ error: 'still no', code: 'unauthorized' }) },
    );
    const err = await failure(apiRequest('/mindmaps'));
    expect(err).toBeInstanceOf(ApiError);
    expect([err.status, err.message, err.code]).toEqual([401, 'still no', 'unauthorized']);
    expect(calls).toHaveLength(3);
    expect(useAuthStore.getState().isAuthenticated()).toBe(true);
  });

  it.each<[string, Answer]>([
    ['refused', { status: 401, body: json({ error: 'bad refresh' }) }],
    ['a server failure', { status: 500, body: 'oops' }],
  ])('a refresh that meets %s signs out with the session message', async (_name, refreshAnswer) => {
    signIn();
    const calls = stubFetch({ status: 401, body: json({ error: 'expired' }) }, refreshAnswer);
    const err = await failure(apiRequest('/mindmaps'));
    expect(err).toBeInstanceOf(ApiError);
    expect([err.status, err.message, err.code]).toEqual([401, 'Session expired — please log in again', undefined]);
    expect('code' in err).toBe(false);
    expect(calls).toHaveLength(2);
    const auth = useAuthStore.getState();
    expect([auth.accessToken, auth.refreshToken, auth.username, auth.sessionKeys]).toEqual([null, null, null, null]);
  });

  // The service never refused these: the call fails, and the user stays signed in with the same tokens.
  it.each<[string, Answer, new (...args: never[]) => Error, RegExp]>([
    ['a network failure', new TypeError('Failed to fetch'), TypeError, /^Cannot reach the vault service at http:\/\/localhost:3000 — is it running\?$/],
    ['an answer without a token', { status: 200, body: json({}) }, Error, /without an access token/],
    ['an answer that is not JSON', { status: 200, body: '<html>' }, SyntaxError, /./],
  ])('a refresh that meets %s fails the call and keeps the session', async (_name, refreshAnswer, kind, message) => {
    signIn();
    const calls = stubFetch({ status: 401, body: json({ error: 'expired' }) }, refreshAnswer);
    const err = await failure(apiRequest('/mindmaps'));
    expect(err).not.toBeInstanceOf(ApiError);
    expect(err).toBeInstanceOf(kind);
    expect(err.message).toMatch(message);
    expect(calls).toHaveLength(2);
    const auth = useAuthStore.getState();
    expect([auth.accessToken, auth.refreshToken, auth.username]).toEqual(['access-1', 'refresh-1', 'alice']);
    expect(auth.sessionKeys).not.toBeNull();
  });

  it.each([
    { name: 'without a refresh token', refresh: null, mode: null, allow: true },
    { name: 'in local storage mode', refresh: 'refresh-1', mode: 'local' as const, allow: true },
    { name: 'when the caller forbids it', refresh: 'refresh-1', mode: 'server' as const, allow: false },
  ])('makes no refresh $name and signs nobody out', async ({ refresh, mode, allow }) => {
    signIn(refresh);
    useModeStore.getState().setMode(mode);
    const calls = stubFetch({ status: 401, body: json({ error: 'Wrong password' }) });
    const err = await failure(apiRequest('/auth/login', { method: 'POST' }, allow));
    expect([err.status, err.message]).toEqual([401, 'Wrong password']);
    expect(calls).toHaveLength(1);
    expect(useAuthStore.getState().accessToken).toBe('access-1');
  });
});

describe('the service the desktop program was built for', () => {
  it('stands in for the hosted service when nothing else is stored, and for the retired development server', () => {
    (window as unknown as Record<string, unknown>).__QUORRELSTEAD_IPC__ = {
      invoke: () => Promise.resolve(),
      settings: { serviceOrigin: 'http://127.0.0.1:9911/' },
    };
    expect(builtServiceOrigin()).toBe('http://127.0.0.1:9911');
    expect(getServerBase()).toBe('http://127.0.0.1:9911');
    localStorage.setItem('quorrelstead-server-url', 'http://localhost:8090');
    expect(getServerBase()).toBe('http://127.0.0.1:9911');
    expect(localStorage.getItem('quorrelstead-server-url')).toBe('http://127.0.0.1:9911');
    localStorage.setItem('quorrelstead-server-url', 'https://svc.example');
    expect(getServerBase()).toBe('https://svc.example');
  });

  it('is the build setting in a browser and in a shell that names none', () => {
    expect(builtServiceOrigin()).toBe(defaultApiOrigin);
    setDesktop(true);
    expect(builtServiceOrigin()).toBe(defaultApiOrigin);
  });
});

describe('a service that does not answer', () => {
  it.each([
    ['in a browser on its own origin', false, 'http://localhost:3000'],
    ['on the desktop', true, defaultApiOrigin],
  ])('is named in words a user understands %s', async (_name, desktop, origin) => {
    setDesktop(desktop);
    const platformError = new TypeError('Load failed');
    stubFetch(platformError);
    const err = await failure(apiRequest('/mindmaps'));
    expect(err).toBeInstanceOf(ServiceUnreachableError);
    expect(err).toBeInstanceOf(TypeError);
    expect(err.message).toBe(`Cannot reach the vault service at ${origin} — is it running?`);
    expect(err.cause).toBe(platformError);
  });

  it('passes an aborted request on as the platform reports it', async () => {
    const aborted = Object.assign(new Error('The operation was aborted.'), { name: 'AbortError' });
    stubFetch(aborted);
    expect(await failure(apiRequestBytes('/blob'))).toBe(aborted);
  });
});

describe('answers', () => {
  it.each([
    { body: '<h1>Bad Gateway</h1>', statusText: 'Bad Gateway', message: 'Bad Gateway', code: undefined },
    { body: '', statusText: 'Not Found', message: 'Not Found', code: undefined },
    { body: json({ error: '', code: 'x' }), statusText: 'Bad Request', message: '', code: 'x' },
    { body: json({ error: 'Vault not found', code: 'not_found' }), statusText: 'Not Found', message: 'Vault not found', code: 'not_found' },
    { body: json(['not', 'an', 'object']), statusText: 'Conflict', message: 'Conflict', code: undefined },
  ])('an error answer $body becomes ApiError "$message"', async ({ body, statusText, message, code }) => {
    stubFetch({ status: 502, body, statusText });
    const err = await failure(apiRequest('/x'));
    expect(err).toBeInstanceOf(ApiError);
    expect(err.name).toBe('ApiError');
    expect([err.status, err.message, err.code]).toEqual([502, message, code]);
  });

  it('gives nothing for 204 and fails with the parser error for an empty 200', async () => {
    stubFetch({ status: 204 }, { status: 200, body: '' });
    await expect(apiRequest('/x')).resolves.toBeUndefined();
    const err = await failure(apiRequest('/x'));
    expect(err).toBeInstanceOf(SyntaxError);
  });

  it('returns bytes from the byte variant', async () => {
    stubFetch({ status: 200, body: '\u0001\u0002' });
    expect(Array.from(await apiRequestBytes('/mindmaps/a/blob'))).toEqual([1, 2]);
  });
});

describe('request headers', () => {
  it('sends JSON with the bearer token and lets the caller override', async () => {
    signIn();
    const calls = stubFetch(
      { status: 200, body: '{}' },
      { status: 200, body: '{}' },
      { status: 200, body: '{}' },
      { status: 200, body: '' },
    );
    await apiClient.post('/mindmaps', { a: 1 });
    await apiClient.postBytes('/upload', new Uint8Array([1]), 'image/png', { 'x-file-name': 'YQ==' });
    await apiClient.postForm('/feedback', new FormData());
    await apiRequestBytes('/blob');
    expect(calls[0].headers.get('Content-Type')).toBe('application/json');
    expect(calls[0].headers.get('Authorization')).toBe('Bearer access-1');
    expect(calls[0].init.body).toBe('{"a":1}');
    expect([calls[1].headers.get('Content-Type'), calls[1].headers.get('x-file-name')]).toEqual(['image/png', 'YQ==']);
    expect(calls[2].headers.get('Content-Type')).toBeNull();
    expect(calls[3].headers.get('Content-Type')).toBeNull();
  });

  it('sends no Authorization header without an access token', async () => {
    const calls = stubFetch({ status: 200, body: '{}' });
    await apiClient.delete('/x');
    expect(calls[0].headers.get('Authorization')).toBeNull();
    expect(calls[0].init.method).toBe('DELETE');
  });
});
