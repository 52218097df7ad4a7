import { deriveAuthToken } from '../crypto';
import { authApi } from './authApi';
import { createEnrolmentKeys } from './federated/enrolment';
import type { SignedIn } from './signIn';
import { validateUsername } from './usernameRule';

const MIN_PASSWORD_LENGTH = 12;

export interface RegistrationForm {
  username: string;
  password: string;
  confirmation: string;
  termsAccepted: boolean;
}

/** The first thing wrong with the form before any key is made, or null. */
export function registrationProblem(form: RegistrationForm): string | null {
  const nameProblem = validateUsername(form.username);
  if (nameProblem) return nameProblem;
  if (!form.password || !form.confirmation) return 'Password and confirmation are required';
  if (form.password !== form.confirmation) return 'Passwords do not match';
  if (Array.from(form.password).length < MIN_PASSWORD_LENGTH) return 'Password must be at least 12 characters';
  if (!form.termsAccepted) return 'You must accept the Terms of Service before creating an account';
  return null;
}

/**
 * Creates the account: a fresh salt and master key, both key pairs with their private keys
 * sealed under the master key, the account record sent with the authentication token, then a
 * sign-in with that token. The new keys become the session keys; nothing is opened again.
 */
export async function registerAccount(username: string, password: string, turnstileToken: string): Promise<SignedIn> {
  const name = username.trim();
  const { record, sessionKeys } = await createEnrolmentKeys(name, password);
  const authToken = await deriveAuthToken(sessionKeys.masterKey);
  await authApi.register({ ...record, auth_token: authToken, ...(turnstileToken ? { turnstile_token: turnstileToken } : {}) });
  const answer = await authApi.login(name, authToken);
  return { accessToken: answer.access_token, refreshToken: answer.refresh_token, username: name, sessionKeys };
}

/** The service's two verification refusals in the page's words; any other text as it is. */
export function registrationFailureText(text: string): string {
  const lower = text.toLowerCase();
  if (lower.includes('verification token is required')) {
    return 'Verification is required for hosted registration. Complete the challenge again and retry.';
  }
  if (lower.includes('verification failed')) {
    return 'Verification expired or could not be validated. Retry the challenge and submit again.';
  }
  return text;
}
