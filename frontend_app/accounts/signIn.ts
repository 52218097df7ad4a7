import { deriveAuthToken, deriveMasterKey } from '../crypto';
import { useAuthStore, type SessionKeys } from '../app/stores/authStore';
import { authApi } from './authApi';
import { openSessionKeys } from './sessionKeys';

/** What a successful sign-in or registration hands to the sign-in store. */
export interface SignedIn {
  accessToken: string;
  refreshToken: string;
  username: string;
  sessionKeys: SessionKeys;
}

/**
 * Password sign-in: the master key is derived here from the account's salt and settings, only
 * the token derived from it reaches the service, and the private keys come back sealed and are
 * opened here. Stores nothing; the caller stores the result once every step has succeeded.
 */
export async function signInWithPassword(username: string, password: string): Promise<SignedIn> {
  const name = username.trim();
  const salt = await authApi.getSalt(name);
  const masterKey = await deriveMasterKey(password, salt.argon2_salt, salt.argon2_params);
  const authToken = await deriveAuthToken(masterKey);
  const answer = await authApi.login(name, authToken);
  const sessionKeys = await openSessionKeys(masterKey, answer);
  return { accessToken: answer.access_token, refreshToken: answer.refresh_token, username: name, sessionKeys };
}

/** Tokens and name first, then the session keys. */
export function storeSignedIn(signedIn: SignedIn): void {
  const auth = useAuthStore.getState();
  auth.setTokens(signedIn.accessToken, signedIn.refreshToken, signedIn.username);
  auth.setSessionKeys(signedIn.sessionKeys);
}
