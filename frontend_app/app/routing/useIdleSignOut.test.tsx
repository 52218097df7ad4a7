// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { registerPendingWork } from '../pendingWork';
import type { SessionKeys } from '../stores/authStore';
import { useIdleSignOut } from './useIdleSignOut';

const keys = { masterKey: new Uint8Array(32) } as SessionKeys;
const MINUTE = 60_000;

function Harness(props: { minutes: number | null; token: string | null; keys: SessionKeys | null; logout: () => void }) {
  useIdleSignOut(props.minutes, props.token, props.keys, props.logout);
  return null;
}

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('idle sign-out', () => {
  it('signs out after the full period without input, and input restarts the period', async () => {
    const logout = vi.fn();
    render(<Harness minutes={5} token="t" keys={null} logout={logout} />);
    await advance(5 * MINUTE - 1000);
    window.dispatchEvent(new MouseEvent('mousemove'));
    await advance(5 * MINUTE - 1);
    expect(logout).not.toHaveBeenCalled();
    await advance(1);
    expect(logout).toHaveBeenCalledTimes(1);
  });

  it.each(['mousedown', 'keydown', 'scroll', 'touchstart'])('%s on the window restarts the period', async (name) => {
    const logout = vi.fn();
    render(<Harness minutes={1} token={null} keys={keys} logout={logout} />);
    await advance(MINUTE - 10);
    window.dispatchEvent(new Event(name));
    await advance(MINUTE - 10);
    expect(logout).not.toHaveBeenCalled();
    await advance(10);
    expect(logout).toHaveBeenCalledTimes(1);
  });

  it('a visibility change restarts the period', async () => {
    const logout = vi.fn();
    render(<Harness minutes={1} token="t" keys={null} logout={logout} />);
    await advance(MINUTE - 10);
    document.dispatchEvent(new Event('visibilitychange'));
    await advance(MINUTE - 10);
    expect(logout).not.toHaveBeenCalled();
  });

  it.each([
    { minutes: null, token: 't', keys: null },
    { minutes: 0, token: 't', keys: null },
    { minutes: 5, token: null, keys: null },
  ])('runs no timer for $minutes minutes, token $token', async ({ minutes, token, keys: k }) => {
    const logout = vi.fn();
    render(<Harness minutes={minutes} token={token} keys={k} logout={logout} />);
    expect(vi.getTimerCount()).toBe(0);
    await advance(2000 * MINUTE);
    expect(logout).not.toHaveBeenCalled();
  });

  it('stops when the session ends or the component goes', async () => {
    const logout = vi.fn();
    const { rerender, unmount } = render(<Harness minutes={1} token="t" keys={null} logout={logout} />);
    rerender(<Harness minutes={1} token={null} keys={null} logout={logout} />);
    expect(vi.getTimerCount()).toBe(0);
    rerender(<Harness minutes={1} token="t2" keys={null} logout={logout} />);
    unmount();
    await advance(10 * MINUTE);
    expect(logout).not.toHaveBeenCalled();
  });

  it('lets a pending save finish first, but waits at most ten seconds', async () => {
    const logout = vi.fn();
    let pending = true;
    const finish = vi.fn(() => new Promise<void>((resolve) => setTimeout(() => ((pending = false), resolve()), 3000)));
    const unregister = registerPendingWork({ isPending: () => pending, finish });
    render(<Harness minutes={1} token="t" keys={null} logout={logout} />);
    await advance(MINUTE);
    expect(finish).toHaveBeenCalledTimes(1);
    expect(logout).not.toHaveBeenCalled();
    await advance(3000);
    expect(logout).toHaveBeenCalledTimes(1);
    unregister();

    const stuck = registerPendingWork({ isPending: () => true, finish: () => new Promise<void>(() => {}) });
    const logout2 = vi.fn();
    cleanup();
    render(<Harness minutes={1} token="t" keys={null} logout={logout2} />);
    await advance(MINUTE + 9_999);
    expect(logout2).not.toHaveBeenCalled();
    await advance(1);
    expect(logout2).toHaveBeenCalledTimes(1);
    stuck();
  });

  it('stays signed in when the user comes back while the save finishes', async () => {
    const logout = vi.fn();
    const unregister = registerPendingWork({
      isPending: () => true,
      finish: () => new Promise<void>((resolve) => setTimeout(resolve, 2000)),
    });
    render(<Harness minutes={1} token="t" keys={null} logout={logout} />);
    await advance(MINUTE + 500);
    window.dispatchEvent(new Event('keydown'));
    await advance(2000);
    expect(logout).not.toHaveBeenCalled();
    unregister();
  });
});
