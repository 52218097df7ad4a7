// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryHistory, Router, useLocation } from '../../app/routing/router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../app/api/client';
import { useAuthStore } from '../../app/stores/authStore';
import { authApi } from '../authApi';
import { FederatedEnrolPage } from './FederatedEnrolPage';
import { OidcCallbackPage } from './OidcCallbackPage';
import { providerStartAddress, SsoProviderButtons } from './SsoProviderButtons';

vi.mock('../authApi', () => ({
  authApi: { redeemDesktopHandoff: vi.fn(), getProfile: vi.fn(), enrolFederatedAccount: vi.fn() },
}));
const api = vi.mocked(authApi);

function Landing() {
  const location = useLocation();
  return <p data-testid="landed">{`${location.pathname} ${JSON.stringify(location.state)}`}</p>;
}

function renderAt(element: React.ReactElement, path = '/here') {
  const routes = [
    { path: '/here', element },
    { path: '*', element: <Landing /> },
  ];
  render(<Router history={createMemoryHistory([path])} routes={routes} />);
}

/** A stand-in for the shell's bridge: `sso_wait` answers when the test says so. */
function installShell() {
  let answerWait: (value: unknown) => void = () => undefined;
  let failWait: (reason: unknown) => void = () => undefined;
  const invoke = vi.fn((command: string) => {
    if (command === 'sso_prepare') return Promise.resolve({ url: 'http://idp.test/start?return_to=x', port: 50123, opened: true });
    if (command === 'sso_wait') {
      return new Promise((resolve, reject) => {
        answerWait = resolve;
        failWait = reject;
      });
    }
    if (command === 'sso_cancel') {
      answerWait({ code: null, error: null, cancelled: true });
      return Promise.resolve(null);
    }
    return Promise.reject(`unknown command ${command}`);
  });
  (window as unknown as Record<string, unknown>).__QUORRELSTEAD_IPC__ = { invoke };
  return { invoke, answerWait: (value: unknown) => answerWait(value), failWait: (reason: unknown) => failWait(reason) };
}

/** The commands sent to the shell, each with its payload. */
function sent(shell: ReturnType<typeof installShell>) {
  return shell.invoke.mock.calls.map((call) => call.slice(0, 2));
}

const providers = [
  { id: 'google', display_name: 'Google' },
  { id: 'local', display_name: 'Test identity provider' },
];

beforeEach(() => {
  localStorage.clear();
  useAuthStore.getState().logout();
  vi.clearAllMocks();
});
afterEach(() => {
  cleanup();
  delete (window as unknown as Record<string, unknown>).__QUORRELSTEAD_IPC__;
});

describe('SsoProviderButtons', () => {
  it('renders nothing, not even the separator, without providers', () => {
    renderAt(<SsoProviderButtons providers={[]} />);
    expect(screen.queryByText('or with a password')).toBeNull();
  });

  it('links to the start addresses in a browser', () => {
    renderAt(<SsoProviderButtons providers={providers} />);
    const link = screen.getByRole('link', { name: 'Continue with Test identity provider' });
    expect(link.getAttribute('href')).toBe(providerStartAddress('local'));
    expect(providerStartAddress('a b')).toMatch(/\/api\/oidc\/a%20b\/start$/);
    expect(screen.getByText('or with a password')).toBeTruthy();
  });

  it('holds a pending desktop sign-in until it is cancelled, without a message', async () => {
    const shell = installShell();
    renderAt(<SsoProviderButtons providers={providers} />);
    fireEvent.click(screen.getByRole('button', { name: 'Continue with Test identity provider' }));

    const pendingButton = await screen.findByRole('button', {
      name: 'Finish signing in with Test identity provider in your browser…',
    });
    expect(sent(shell)).toEqual([
      ['sso_prepare', { startUrl: providerStartAddress('local') }],
      ['sso_wait', { port: 50123 }],
    ]);
    expect((pendingButton as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Continue with Google' }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText('Your browser should have opened. If it did not, open this link in any browser:')).toBeTruthy();
    expect((screen.getByLabelText('Sign-in link') as HTMLInputElement).value).toBe('http://idp.test/start?return_to=x');

    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByLabelText('Sign-in link')).toBeNull());
    expect(sent(shell)[2]).toEqual(['sso_cancel', { port: 50123 }]);
    expect((screen.getByRole('button', { name: 'Continue with Google' }) as HTMLButtonElement).disabled).toBe(false);
    expect(screen.queryByRole('alert')).toBeNull();
    expect(api.redeemDesktopHandoff).not.toHaveBeenCalled();
  });

  it('shows the shell failure as it stands', async () => {
    const shell = installShell();
    renderAt(<SsoProviderButtons providers={providers} />);
    fireEvent.click(screen.getByRole('button', { name: 'Continue with Google' }));
    await screen.findByLabelText('Sign-in link');
    await act(async () => shell.failWait('the sign-in was not completed in time; please try again'));
    expect(screen.getByRole('alert').textContent).toBe('the sign-in was not completed in time; please try again');
    expect(screen.queryByLabelText('Sign-in link')).toBeNull();
  });

  it('redeems the returned code and takes a known account to the vault list with its name', async () => {
    const shell = installShell();
    api.redeemDesktopHandoff.mockResolvedValue({ access_token: 'at', refresh_token: 'rt', enrol: false });
    api.getProfile.mockResolvedValue({ username: 'ada', first_name: '', last_name: '', email: '' });
    renderAt(<SsoProviderButtons providers={providers} />);
    fireEvent.click(screen.getByRole('button', { name: 'Continue with Google' }));
    await screen.findByLabelText('Sign-in link');
    await act(async () => shell.answerWait({ code: 'c0de', error: null, cancelled: false }));

    expect((await screen.findByTestId('landed')).textContent).toBe('/vaults null');
    expect(api.redeemDesktopHandoff).toHaveBeenCalledWith('c0de');
    const { accessToken, refreshToken, username } = useAuthStore.getState();
    expect([accessToken, refreshToken, username]).toEqual(['at', 'rt', 'ada']);
  });

  it('copies the link', async () => {
    installShell();
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    renderAt(<SsoProviderButtons providers={providers} />);
    fireEvent.click(screen.getByRole('button', { name: 'Continue with Google' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Copy' }));
    expect(await screen.findByRole('button', { name: 'Copied' })).toBeTruthy();
    expect(writeText).toHaveBeenCalledWith('http://idp.test/start?return_to=x');
  });
});

describe('OidcCallbackPage', () => {
  it('takes the tokens out of the address and sends a new identity to enrolment', async () => {
    window.history.replaceState(null, '', '/auth/callback#access_token=at&refresh_token=rt&enrol=1');
    renderAt(<OidcCallbackPage />);
    expect((await screen.findByTestId('landed')).textContent).toBe('/sso/finish null');
    expect(window.location.hash).toBe('');
    expect(window.location.pathname).toBe('/auth/callback');
    const { accessToken, refreshToken, username } = useAuthStore.getState();
    expect([accessToken, refreshToken, username]).toEqual(['at', 'rt', '']);
    expect(api.getProfile).not.toHaveBeenCalled();
  });

  it('goes to the vault list with an empty name when the profile fails', async () => {
    api.getProfile.mockRejectedValue(new ApiError(500, 'down'));
    window.history.replaceState(null, '', '/auth/callback#access_token=at&refresh_token=rt&enrol=yes');
    renderAt(<OidcCallbackPage />);
    expect((await screen.findByTestId('landed')).textContent).toBe('/vaults null');
    expect(useAuthStore.getState().username).toBe('');
  });

  it('refuses a return without both tokens and leads back to sign-in', async () => {
    window.history.replaceState(null, '', '/auth/callback#access_token=at');
    renderAt(<OidcCallbackPage />);
    expect((await screen.findByRole('alert')).textContent).toBe('That sign-in did not complete. Please try again.');
    expect(window.location.hash).toBe('');
    expect(useAuthStore.getState().accessToken).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Back to sign in' }));
    expect((await screen.findByTestId('landed')).textContent).toBe('/login null');
  });
});

describe('FederatedEnrolPage', () => {
  function fill(username: string, passphrase: string, confirmation: string) {
    fireEvent.change(screen.getByPlaceholderText('how you appear in Quorrelstead'), { target: { value: username } });
    fireEvent.change(screen.getByPlaceholderText('at least 12 characters'), { target: { value: passphrase } });
    fireEvent.change(screen.getByPlaceholderText('type it again'), { target: { value: confirmation } });
    fireEvent.click(screen.getByRole('button', { name: 'Finish' }));
  }

  it.each([
    ['ada', 'eleven char', 'eleven char', 'Use a passphrase of at least 12 characters'],
    ['ada', 'twelve chars', 'twelve charz', 'The two passphrases do not match'],
  ])('refuses %j / %j / %j before anything is sent', async (username, passphrase, confirmation, message) => {
    renderAt(<FederatedEnrolPage />);
    fill(username, passphrase, confirmation);
    expect((await screen.findByRole('alert')).textContent).toBe(message);
    expect(api.enrolFederatedAccount).not.toHaveBeenCalled();
  });

  it('creates the keys, stores the chosen name and opens the vault list with a welcome', async () => {
    useAuthStore.getState().setTokens('at', 'rt', '');
    api.enrolFederatedAccount.mockResolvedValue({ username: 'Ada' });
    renderAt(<FederatedEnrolPage />);
    fill('  Ada ', 'correct horse battery', 'correct horse battery');
    expect((await screen.findByTestId('landed', {}, { timeout: 15000 })).textContent).toBe('/vaults {"welcome":true}');
    const sent = api.enrolFederatedAccount.mock.calls[0][0];
    expect(sent.username).toBe('Ada');
    expect(sent).not.toHaveProperty('auth_token');
    const state = useAuthStore.getState();
    expect([state.accessToken, state.refreshToken, state.username]).toEqual(['at', 'rt', 'Ada']);
    expect(state.sessionKeys?.masterKey).toHaveLength(32);
  });

  it('shows the service refusal and stays', async () => {
    useAuthStore.getState().setTokens('at', 'rt', '');
    api.enrolFederatedAccount.mockRejectedValue(new ApiError(409, 'Username already taken', 'conflict'));
    renderAt(<FederatedEnrolPage />);
    fill('ada', 'correct horse battery', 'correct horse battery');
    expect((await screen.findByRole('alert', {}, { timeout: 15000 })).textContent).toBe('Username already taken');
    expect(screen.getByRole('button', { name: 'Finish' })).toBeTruthy();
    expect(useAuthStore.getState().sessionKeys).toBeNull();
  });

  it('cancels by signing out', async () => {
    useAuthStore.getState().setTokens('at', 'rt', '');
    renderAt(<FederatedEnrolPage />);
    fireEvent.click(screen.getByRole('button', { name: 'Cancel and sign out' }));
    expect((await screen.findByTestId('landed')).textContent).toBe('/login null');
    expect(useAuthStore.getState().accessToken).toBeNull();
  });
});
