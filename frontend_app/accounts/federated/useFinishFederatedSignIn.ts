import { useCallback } from 'react';
import { useNavigate } from '../../app/routing/router';
import { useAuthStore } from '../../app/stores/authStore';
import { authApi } from '../authApi';

/**
 * Takes over the tokens of a federated sign-in: a new identity goes on to enrolment; a known one
 * gets its user name (when the profile answers) and moves to the vault list, which asks for the
 * vault passphrase there.
 */
export function useFinishFederatedSignIn(): (accessToken: string, refreshToken: string, enrol: boolean) => Promise<void> {
  const navigate = useNavigate();
  return useCallback(
    async (accessToken: string, refreshToken: string, enrol: boolean) => {
      useAuthStore.getState().setTokens(accessToken, refreshToken, '');
      if (enrol) {
        navigate('/sso/finish', { replace: true });
        return;
      }
      try {
        const profile = await authApi.getProfile();
        useAuthStore.getState().setTokens(accessToken, refreshToken, profile.username);
      } catch {
        // The name stays empty; the session works without it.
      }
      navigate('/vaults', { replace: true });
    },
    [navigate],
  );
}
