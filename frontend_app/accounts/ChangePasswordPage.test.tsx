// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createMemoryHistory, Router } from '../app/routing/router';
import { afterEach, describe, expect, it } from 'vitest';
import { useAuthStore } from '../app/stores/authStore';
import { ChangePasswordPage } from './ChangePasswordPage';

afterEach(() => {
  cleanup();
  useAuthStore.getState().logout();
});

function renderAt() {
  return render(
    <Router
      history={createMemoryHistory(['/vaults', '/change-password'], 1)}
      routes={[
        { path: '/change-password', element: <ChangePasswordPage /> },
        { path: '/vaults', element: <p>vault list</p> },
      ]}
    />,
  );
}

describe('ChangePasswordPage', () => {
  it('moves to the vault list without session keys', () => {
    renderAt();
    expect(screen.getByText('vault list')).toBeTruthy();
  });

  it('shows the form in a card, with a way back', () => {
    const bytes = new Uint8Array(32);
    useAuthStore.getState().setSessionKeys({ masterKey: bytes, classicalPrivKey: bytes, classicalPubKey: bytes, pqPrivKey: bytes, pqPubKey: bytes });
    renderAt();
    expect(screen.getByRole('heading', { name: 'Change Password' })).toBeTruthy();
    const submit = screen.getByRole('button', { name: 'Change password' }) as HTMLButtonElement;
    expect(submit.disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText('Current password'), { target: { value: 'old password' } });
    fireEvent.change(screen.getByPlaceholderText('New password (min 8 characters)'), { target: { value: 'short' } });
    fireEvent.change(screen.getByPlaceholderText('Repeat new password'), { target: { value: 'short' } });
    fireEvent.keyDown(screen.getByPlaceholderText('Repeat new password'), { key: 'Enter' });
    expect(screen.getByRole('alert').textContent).toBe('New password must be at least 8 characters');
    fireEvent.click(screen.getByRole('button', { name: '← Back' }));
    expect(screen.getByText('vault list')).toBeTruthy();
  });
});
