// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryHistory, Router } from '../../app/routing/router';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { useAuthStore } from '../../app/stores/authStore';
import type { RegistrationRequest } from '../authApi';
import { registerAccount } from '../registration';
import type { SignedIn } from '../signIn';
import { fakeAccountService } from '../testing/fakeAccountService';
import { UnlockVaultModal } from './UnlockVaultModal';

const PASSPHRASE = 'correct horse battery';
const tokenFor = (sub: string) => `h.${btoa(JSON.stringify({ sub })).replace(/=+$/, '')}.s`;

let record: RegistrationRequest;
let registered: SignedIn;

beforeAll(async () => {
  const { requests } = fakeAccountService();
  registered = await registerAccount('ada', PASSPHRASE, '');
  record = requests[0]!.body as RegistrationRequest;
  vi.unstubAllGlobals();
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  useAuthStore.getState().logout();
});

function openDialog(accessToken: string) {
  useAuthStore.getState().setTokens(accessToken, 'refresh', 'ada');
  const onUnlocked = vi.fn();
  render(
    <Router history={createMemoryHistory()}>
      <UnlockVaultModal onUnlocked={onUnlocked} />
    </Router>,
  );
  return onUnlocked;
}

async function submit(passphrase: string) {
  fireEvent.change(await screen.findByPlaceholderText('Enter your passphrase'), { target: { value: passphrase } });
  fireEvent.click(screen.getByRole('button', { name: 'Unlock' }));
}

describe('UnlockVaultModal', () => {
  it('without a token subject offers no remembering and tries no device', async () => {
    const { requests } = fakeAccountService(undefined, record);
    openDialog('opaque-token');
    expect(await screen.findByText('Passphrase for ada')).toBeTruthy();
    expect(screen.queryByText('Remember this device')).toBeNull();
    expect(requests).toEqual([]);
  });

  it('a wrong passphrase shows its message and stores nothing', async () => {
    const { requests } = fakeAccountService(undefined, record);
    const onUnlocked = openDialog(tokenFor('acc-wrong'));
    await submit('not the passphrase');
    expect(await screen.findByText('Wrong passphrase', {}, { timeout: 10_000 })).toBeTruthy();
    expect(onUnlocked).not.toHaveBeenCalled();
    expect(useAuthStore.getState().sessionKeys).toBeNull();
    expect(requests.map((r) => r.url)).toEqual(['/api/auth/keys']);
  });

  it('remembers the device, and the next dialog unlocks without asking', async () => {
    fakeAccountService(undefined, record);
    const token = tokenFor('acc-remember');
    const first = openDialog(token);
    fireEvent.click(await screen.findByRole('checkbox'));
    await submit(PASSPHRASE);
    await waitFor(() => expect(first).toHaveBeenCalledOnce(), { timeout: 10_000 });
    expect(useAuthStore.getState().sessionKeys).toEqual(registered.sessionKeys);

    cleanup();
    useAuthStore.getState().setSessionKeys(null);
    const second = openDialog(token);
    expect(screen.getByText('Unlocking…')).toBeTruthy();
    await waitFor(() => expect(second).toHaveBeenCalledOnce());
    expect(useAuthStore.getState().sessionKeys).toEqual(registered.sessionKeys);
  });
});
