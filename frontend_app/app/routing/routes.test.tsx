// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { publicRouteFromPath } from '../publicRoute';
import { useAuthStore, type SessionKeys } from '../stores/authStore';
import { useModeStore, type StorageMode } from '../stores/modeStore';
import { createMemoryHistory, Router } from './router';
import { appRoutes } from './routes';

// The pages themselves are not under test here: each route gets a stand-in that names its page.
vi.mock('../../accounts/LoginPage', () => ({ LoginPage: () => <p>LoginPage</p> }));
vi.mock('../../accounts/RegisterPage', () => ({ RegisterPage: () => <p>RegisterPage</p> }));
vi.mock('../../accounts/OidcCallbackPage', () => ({ OidcCallbackPage: () => <p>OidcCallbackPage</p> }));
vi.mock('../../accounts/FederatedEnrolPage', () => ({ FederatedEnrolPage: () => <p>FederatedEnrolPage</p> }));
vi.mock('../../accounts/ChangePasswordPage', () => ({ ChangePasswordPage: () => <p>ChangePasswordPage</p> }));
vi.mock('../../workspace/vaults/VaultsPage', () => ({ VaultsPage: () => <p>VaultsPage</p> }));
vi.mock('../../workspace/editor/EditorPage', () => ({ EditorPage: () => <p>EditorPage</p> }));
vi.mock('../../workspace/boards/BoardPage', () => ({ BoardPage: () => <p>BoardPage</p> }));
vi.mock('../../workspace/projects/ProjectPage', () => ({ ProjectPage: () => <p>ProjectPage</p> }));
vi.mock('../../workspace/sharing/SharedVaultPage', () => ({ SharedVaultPage: () => <p>SharedVaultPage</p> }));
vi.mock('../../publishing/PublishedMapPage', () => ({
  PublishedMapRoute: ({ embed }: { embed?: boolean }) => <p>{embed ? 'PublishedMapRoute embed' : 'PublishedMapRoute'}</p>,
}));

const keys = { masterKey: new Uint8Array(32) } as SessionKeys;

function setDesktop(on: boolean) {
  const w = window as unknown as Record<string, unknown>;
  if (on) w.__QUORRELSTEAD_IPC__ = { invoke: async () => null };
  else delete w.__QUORRELSTEAD_IPC__;
}

/** Opens `path` in a memory router and follows every redirect; gives the final path and the trail. */
async function open(path: string, desktop = false) {
  setDesktop(desktop);
  const history = createMemoryHistory([path]);
  const trail: string[] = [];
  history.listen(() => trail.push(history.location.pathname));
  await act(async () => {
    render(<Router history={history} routes={appRoutes(desktop)} />);
  });
  // Let the page module finish loading, then read which page stands.
  const page = await vi.waitFor(() => {
    const text = document.body.textContent ?? '';
    if (!/Page|Route/.test(text)) throw new Error('page still loading');
    return text;
  });
  return { final: history.location.pathname, trail, page };
}

beforeEach(() => {
  localStorage.clear();
  useAuthStore.getState().logout();
  useModeStore.getState().clearMode();
});
afterEach(() => {
  cleanup();
  setDesktop(false);
});

describe('public paths', () => {
  it.each([
    ['/p/abc', { publishId: 'abc', embed: false }],
    ['/p/abc/', { publishId: 'abc', embed: false }],
    ['/embed/x%20y', { publishId: 'x y', embed: true }],
    ['/p/abc/def', null],
    ['/p/', null],
    ['/q/abc', null],
    ['/embed/%E0%A4%A', null],
  ])('%s → %j', (path, expected) => {
    expect(publicRouteFromPath(path)).toEqual(expected);
  });
});

describe('route table without a session', () => {
  it.each([
    ['/', '/login', 'LoginPage'],
    ['/vaults', '/login', 'LoginPage'],
    ['/vaults/abc', '/login', 'LoginPage'],
    ['/boards/abc', '/login', 'LoginPage'],
    ['/projects/1', '/login', 'LoginPage'],
    ['/change-password', '/login', 'LoginPage'],
    ['/app', '/login', 'LoginPage'],
    ['/index.html', '/login', 'LoginPage'],
    ['/no/such/page', '/login', 'LoginPage'],
    ['/p/abc/def', '/login', 'LoginPage'],
    ['/p/', '/login', 'LoginPage'],
    ['/q/abc', '/login', 'LoginPage'],
    ['/mindmap', '/mindmap/vaults', 'VaultsPage'],
    ['/mindmap/vaults/abc', '/mindmap/vaults/abc', 'EditorPage'],
    ['/login', '/login', 'LoginPage'],
    ['/register', '/register', 'RegisterPage'],
    ['/auth/callback', '/auth/callback', 'OidcCallbackPage'],
    ['/sso/finish', '/sso/finish', 'FederatedEnrolPage'],
    ['/shared/s1', '/shared/s1', 'SharedVaultPage'],
    ['/p/abc', '/p/abc', 'PublishedMapRoute'],
    ['/embed/abc', '/embed/abc', 'PublishedMapRoute embed'],
  ])('%s ends on %s showing %s', async (path, expected, page) => {
    const result = await open(path);
    expect([result.final, result.page]).toEqual([expected, page]);
  });

  it('sends a browser visitor through / and a desktop visitor straight to /login', async () => {
    expect((await open('/vaults')).trail).toEqual(['/', '/login']);
    cleanup();
    expect((await open('/vaults', true)).trail).toEqual(['/login']);
  });

});

describe('route table with a session', () => {
  beforeEach(() => useAuthStore.getState().setTokens('token', 'refresh', 'alice'));

  it.each([
    [false, '/', '/login', 'LoginPage'],
    [false, '/vaults', '/vaults', 'VaultsPage'],
    [false, '/vaults/v1', '/vaults/v1', 'EditorPage'],
    [false, '/app', '/vaults', 'VaultsPage'],
    [false, '/boards/b1', '/boards/b1', 'BoardPage'],
    [false, '/projects', '/projects', 'ProjectPage'],
    [false, '/change-password', '/vaults', 'VaultsPage'],
    [true, '/change-password', '/change-password', 'ChangePasswordPage'],
    [true, '/index.html', '/login', 'LoginPage'],
  ])('desktop %s: %s ends on %s showing %s', async (desktop, path, expected, page) => {
    const result = await open(path, desktop);
    expect([result.final, result.page]).toEqual([expected, page]);
  });
});

describe('sign-in guard', () => {
  type Session = 'none' | 'token' | 'keys only' | 'user and keys';
  const sessions: Session[] = ['none', 'token', 'keys only', 'user and keys'];
  const modes: StorageMode[] = [null, 'server', 'local'];

  function expected(desktop: boolean, mode: StorageMode, session: Session): string {
    if (desktop && mode === 'local') return session === 'keys only' || session === 'user and keys' ? '/vaults' : '/login';
    return session === 'token' || session === 'user and keys' ? '/vaults' : '/login';
  }

  const cases = [false, true].flatMap((desktop) =>
    modes.flatMap((mode) => sessions.map((session) => ({ desktop, mode, session, to: expected(desktop, mode, session) }))),
  );

  it.each(cases)('desktop $desktop, mode $mode, session "$session" → $to', async ({ desktop, mode, session, to }) => {
    useModeStore.getState().setMode(mode);
    if (session === 'token') useAuthStore.getState().setTokens('token', null, null);
    if (session === 'keys only') useAuthStore.getState().setSessionKeys(keys);
    if (session === 'user and keys') {
      useAuthStore.getState().setTokens(null, null, 'alice');
      useAuthStore.getState().setSessionKeys(keys);
    }
    const { final, trail } = await open('/vaults', desktop);
    expect(final).toBe(to);
    if (desktop && mode === 'local' && to === '/login') expect(trail).toEqual(['/local-unlock', '/login']);
  });
});
