// @vitest-environment jsdom
import { act, cleanup, screen } from '@testing-library/react';
import { hydrateRoot, type Root } from 'react-dom/client';
import { renderToString } from 'react-dom/server';
import { createMemoryHistory, Router } from '../../app/routing/router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { recordFetch } from '../../storage/testing/recordFetch';
import { LoginPage } from '../LoginPage';

let root: Root | null = null;

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
  cleanup();
  vi.unstubAllGlobals();
});

const page = () => (
  <Router history={createMemoryHistory(['/login'])}>
    <LoginPage />
  </Router>
);

/** The page as the build writes it, with whatever a fast user typed before the scripts arrived. */
async function hydrateAfterTyping(typed: { username?: string; password?: string }) {
  recordFetch(() => ({ json: [] }));
  const container = document.createElement('div');
  // The server renderer's notes about layout effects are expected here.
  const quiet = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  container.innerHTML = renderToString(page());
  quiet.mockRestore();
  document.body.append(container);
  const field = (placeholder: string) => container.querySelector<HTMLInputElement>(`input[placeholder="${placeholder}"]`)!;
  if (typed.username !== undefined) field('your_username').value = typed.username;
  if (typed.password !== undefined) field('••••••••••••').value = typed.password;
  const recoverable = vi.fn();
  await act(async () => {
    root = hydrateRoot(container, page(), { onRecoverableError: recoverable });
  });
  return { recoverable, field };
}

describe('keys typed into the written sign-in page before it came alive', () => {
  it.each([
    { name: 'both fields', typed: { username: 'ada', password: 'correct horse battery staple' }, ready: true },
    { name: 'the name only', typed: { username: 'ada' }, ready: false },
    { name: 'nothing', typed: {}, ready: false },
  ])('$name: kept in the fields and in the form state', async ({ typed, ready }) => {
    const { recoverable, field } = await hydrateAfterTyping(typed);
    expect(recoverable).not.toHaveBeenCalled();
    expect(field('your_username').value).toBe(typed.username ?? '');
    expect(field('••••••••••••').value).toBe(typed.password ?? '');
    // The button follows the state, so it shows whether the typed keys reached it.
    expect(screen.getByRole('button', { name: 'Sign in' })).toHaveProperty('disabled', !ready);
  });
});
