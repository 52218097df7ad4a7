// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { publicRouteFromPath } from '../publicRoute';
import { useAuthStore, type SessionKeys } from '../stores/authStore';
import { useModeStore, type StorageMode } from '../stores/modeStore';
import { appRoutes } from './routes';

const keys = { masterKey: new Uint8Array(32) } as SessionKeys;

function setDesktop(on: boolean) {
  const w = window as unknown as Record<string, unknown>;
  if (on) w.__QUORRELSTEAD_IPC__ = { invoke: async () => null };
  else delete w.__QUORRELSTEAD_IPC__;
}

/** Opens `path` in a memory router and follows every redirect; gives the final path and the trail. */
async function open(path: string, desktop = false) {
  setDesktop(desktop);
  const router = createMemoryRouter(appRoutes(desktop), { initialEntries: [path] });
  const trail: string[] = [];
  router.subscribe((state) => trail.push(state.location.pathname));
  await act(async () => {
    render(<RouterProvider router={router} />);
  });
  return { final: router.state.location.pathname, trail };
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
    ['/', '/login'],
    ['/vaults', '/login'],
    ['/vaults/abc', '/login'],
    ['/boards/abc', '/login'],
    ['/projects/1', '/login'],
    ['/change-password', '/login'],
    ['/app', '/login'],
    ['/index.html', '/login'],
    ['/no/such/page', '/login'],
    ['/p/abc/def', '/login'],
    ['/p/', '/login'],
    ['/q/abc', '/login'],
    ['/mindmap', '/mindmap/vaults'],
    ['/mindmap/vaults/abc', '/mindmap/vaults/abc'],
    ['/login', '/login'],
    ['/register', '/register'],
    ['/auth/callback', '/auth/callback'],
    ['/sso/finish', '/sso/finish'],
    ['/shared/s1', '/shared/s1'],
    ['/p/abc', '/p/abc'],
    ['/embed/abc', '/embed/abc'],
  ])('%s ends on %s', async (path, expected) => {
    expect((await open(path)).final).toBe(expected);
  });

  it('sends a browser visitor through / and a desktop visitor straight to /login', async () => {
    expect((await open('/vaults')).trail).toEqual(['/', '/login']);
    cleanup();
    expect((await open('/vaults', true)).trail).toEqual(['/login']);
  });

  it('loads the page module on first use', async () => {
    await open('/register');
    expect(await screen.findByRole('heading', { name: 'Create account' })).toBeTruthy();
  });
});

describe('route table with a session', () => {
  beforeEach(() => useAuthStore.getState().setTokens('token', 'refresh', 'alice'));

  it.each([
    [false, '/', '/login'],
    [false, '/vaults', '/vaults'],
    [false, '/app', '/vaults'],
    [false, '/boards/b1', '/boards/b1'],
    [false, '/change-password', '/vaults'],
    [true, '/change-password', '/change-password'],
    [true, '/index.html', '/login'],
  ])('desktop %s: %s ends on %s', async (desktop, path, expected) => {
    expect((await open(path, desktop)).final).toBe(expected);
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
