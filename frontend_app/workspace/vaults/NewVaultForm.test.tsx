// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createMemoryHistory, Router, useLocation } from '../../app/routing/router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAuthStore, type SessionKeys } from '../../app/stores/authStore';
import { NewVaultForm, useNewVaultForm } from './NewVaultForm';

const KEYS = { masterKey: new Uint8Array(32) } as unknown as SessionKeys;

function Page({ storeNew }: { storeNew: (keys: SessionKeys, name: string) => Promise<string> }) {
  const form = useNewVaultForm(storeNew, (id) => `/opened/${id}`);
  return (
    <>
      <button type="button" onClick={form.show}>
        New
      </button>
      {form.open && (
        <NewVaultForm form={form} heading="New vault" placeholder="Vault name..." createLabel="Create" failure={(error) => <p role="alert">{error}</p>} />
      )}
    </>
  );
}

function Landed() {
  return <p data-testid="landed">{useLocation().pathname}</p>;
}

function open(storeNew: (keys: SessionKeys, name: string) => Promise<string>) {
  const routes = [
    { path: '/vaults', element: <Page storeNew={storeNew} /> },
    { path: '/opened/:id', element: <Landed /> },
  ];
  render(<Router history={createMemoryHistory(['/vaults'])} routes={routes} />);
  fireEvent.click(screen.getByRole('button', { name: 'New' }));
  return screen.getByPlaceholderText('Vault name...');
}

beforeEach(() => useAuthStore.getState().setSessionKeys(KEYS));
afterEach(() => {
  cleanup();
  useAuthStore.getState().logout();
});

describe('the new vault form', () => {
  it('stores the trimmed name with the session keys on Enter and opens the new vault', async () => {
    const storeNew = vi.fn(async () => 'v 1');
    const field = open(storeNew);
    fireEvent.change(field, { target: { value: '  Harbour plan ' } });
    await act(async () => {
      fireEvent.keyDown(field, { key: 'Enter' });
    });
    expect(storeNew).toHaveBeenCalledWith(KEYS, 'Harbour plan');
    expect((await screen.findByTestId('landed')).textContent).toBe('/opened/v 1');
  });

  it('keeps the form and the typed name on a failure, shows it, and Cancel clears it', async () => {
    const field = open(async () => {
      throw new Error('quota reached');
    });
    fireEvent.change(field, { target: { value: 'Kept' } });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    });
    expect(screen.getByRole('alert').textContent).toBe('quota reached');
    expect(screen.getByPlaceholderText('Vault name...')).toHaveProperty('value', 'Kept');

    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByPlaceholderText('Vault name...')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'New' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  const refused: Array<{ name: string; typed: string; signedOut?: boolean }> = [
    { name: 'a blank name', typed: '   ' },
    { name: 'a session without keys', typed: 'Locked', signedOut: true },
  ];
  it.each(refused)('stores nothing for $name', async ({ typed, signedOut }) => {
    const storeNew = vi.fn(async () => 'never');
    const field = open(storeNew);
    if (signedOut) useAuthStore.getState().setSessionKeys(null);
    fireEvent.change(field, { target: { value: typed } });
    await act(async () => {
      fireEvent.keyDown(field, { key: 'Enter' });
    });
    expect(storeNew).not.toHaveBeenCalled();
    expect(screen.getByPlaceholderText('Vault name...')).toBeTruthy();
  });
});
