// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createMemoryHistory, Router } from '../app/routing/router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useThemeStore } from '../app/stores/themeStore';
import { recordFetch } from '../storage/testing/recordFetch';
import { LoginPage } from './LoginPage';
import { RegisterPage } from './RegisterPage';
import { REMEMBERED_PROVIDERS_KEY } from './useOidcProviders';

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  localStorage.clear();
});

/** Renders a page whose provider list answers `providers` (or fails), once that answer is in. */
async function open(page: JSX.Element, address: string, providers: unknown = []) {
  recordFetch(() => (providers === null ? { status: 503, json: { error: 'down' } } : { json: providers }));
  render(<Router history={createMemoryHistory([address])}>{page}</Router>);
  await act(async () => undefined);
}

describe('the sign-in page', () => {
  it('takes the name from the address, keeps the query on the registration link and switches the theme', async () => {
    await open(<LoginPage />, '/login?username=%20ada%20&next=/vaults/v1');
    expect(screen.getByPlaceholderText('your_username')).toHaveProperty('value', 'ada');
    expect(screen.getByRole('link', { name: 'Create one' }).getAttribute('href')).toBe('/register?username=%20ada%20&next=/vaults/v1');
    expect(screen.getByRole('button', { name: 'Sign in' })).toHaveProperty('disabled', true);

    useThemeStore.getState().setMode('dark');
    const toggle = screen.getByTitle('Switch to light mode');
    expect(toggle.textContent).toBe('Light');
    fireEvent.click(toggle);
    expect(useThemeStore.getState().mode).toBe('light');
    expect(screen.getByTitle('Switch to dark mode').textContent).toBe('Dark');
  });

  it('shows no provider entries and no separator when the list cannot be fetched', async () => {
    await open(<LoginPage />, '/login', null);
    expect(screen.queryByText('or with a password')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('the provider entries of the sign-in page', () => {
  const google = { id: 'google', display_name: 'Google' };
  const apple = { id: 'apple', display_name: 'Apple' };
  const entries = () => screen.queryAllByRole('link', { name: /^Continue with / }).map((link) => link.textContent);

  it.each([
    { name: 'the same list', remembered: [google], answer: [google], after: ['Continue with Google'] },
    { name: 'a changed list', remembered: [google], answer: [google, apple], after: ['Continue with Google', 'Continue with Apple'] },
    { name: 'no providers any more', remembered: [google], answer: [], after: [] },
    { name: 'a failed fetch', remembered: [google], answer: null, after: [] },
  ])('are drawn from the first render with the list last fetched, then follow the answer: $name', async ({ remembered, answer, after }) => {
    localStorage.setItem(REMEMBERED_PROVIDERS_KEY, JSON.stringify(remembered));
    let answerList: () => void = () => undefined;
    recordFetch(() => new Promise((resolve) => (answerList = () => resolve(answer === null ? { status: 503, json: { error: 'down' } } : { json: answer }))));
    render(
      <Router history={createMemoryHistory(['/login'])}>
        <LoginPage />
      </Router>,
    );
    expect(entries()).toEqual(['Continue with Google']);
    await act(async () => answerList());
    expect(entries()).toEqual(after);
  });

  it.each([
    { name: 'a first visit', stored: null, answer: [google], remembered: [google] },
    { name: 'a damaged record', stored: '{damaged', answer: [apple], remembered: [apple] },
    { name: 'providers removed', stored: JSON.stringify([google]), answer: [], remembered: null },
  ])('remember the answer for the next visit: $name', async ({ stored, answer, remembered }) => {
    if (stored !== null) localStorage.setItem(REMEMBERED_PROVIDERS_KEY, stored);
    await open(<LoginPage />, '/login', answer);
    const kept = localStorage.getItem(REMEMBERED_PROVIDERS_KEY);
    expect(kept === null ? null : JSON.parse(kept)).toEqual(remembered);
  });
});

describe('the registration page', () => {
  it.each([
    [[{ id: 'google', display_name: 'Google' }], 'You will still choose a vault passphrase — Google proves who you are, it cannot encrypt your vaults.'],
    [
      [
        { id: 'google', display_name: 'Google' },
        { id: 'apple', display_name: 'Apple' },
      ],
      'You will still choose a vault passphrase — the provider proves who you are, it cannot encrypt your vaults.',
    ],
  ])('names the provider in its note only when there is exactly one', async (providers, note) => {
    await open(<RegisterPage />, '/register?next=/vaults', providers);
    expect(await screen.findByText(note)).toBeTruthy();
    expect(screen.getByRole('link', { name: 'Sign in' }).getAttribute('href')).toBe('/login?next=/vaults');
    expect(screen.queryByText('Verification')).toBeNull();
  });

  it('keeps "Create account" disabled until every field is filled and the terms are accepted', async () => {
    await open(<RegisterPage />, '/register');
    const button = screen.getByRole('button', { name: 'Create account' });
    for (const [placeholder, value] of [
      ['your_username', 'ada'],
      ['min. 12 characters', 'twelve chars'],
      ['••••••••••••', 'twelve chars'],
    ]) {
      expect(button).toHaveProperty('disabled', true);
      fireEvent.change(screen.getByPlaceholderText(placeholder!), { target: { value } });
    }
    expect(button).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('checkbox'));
    expect(button).toHaveProperty('disabled', false);
  });
});
