import { apiClient, apiRequest } from '../app/api/client';
import type { Argon2Params } from '../crypto';
import type { HandoffAnswer } from './federated/desktopSignIn';

export type { HandoffAnswer } from './federated/desktopSignIn';

/** The key material with which an account is created and which sign-in and unlock hand back. */
export interface AccountKeyRecord {
  username: string;
  /** Base64 of 16 random bytes at creation, 32 after a password change. */
  argon2_salt: string;
  argon2_params: Argon2Params;
  classical_public_key: string;
  pq_public_key: string;
  /** Both private keys sealed under the master key itself. */
  classical_priv_encrypted: string;
  pq_priv_encrypted: string;
  /** 1 for a new account; absent reads as 1. */
  key_version?: number;
}

/** The seven fields with which registration and enrolment create an account. */
export type NewAccountKeyRecord = Omit<AccountKeyRecord, 'key_version'>;

export interface RegistrationRequest extends NewAccountKeyRecord {
  auth_token: string;
  /** Sent only when a bot-check token is held. */
  turnstile_token?: string;
}

export interface SaltAnswer {
  argon2_salt: string;
  argon2_params: Argon2Params;
}

/** The sealed private keys and the public keys the service names for them. */
export interface SealedAccountKeys {
  classical_priv_encrypted: string;
  pq_priv_encrypted: string;
  classical_public_key: string;
  pq_public_key: string;
}

export interface SignInAnswer extends SealedAccountKeys {
  access_token: string;
  refresh_token: string;
}

export interface KeyBundle extends SealedAccountKeys, SaltAnswer {}

export interface Profile {
  username: string;
  first_name: string;
  last_name: string;
  email: string;
}

export interface OidcProvider {
  id: string;
  display_name: string;
}

/** A remembered device as the service lists it. */
export interface UnlockMethod {
  id: string;
  kind: 'device';
  label: string;
  created_at: string;
  last_used_at: string | null;
}

export interface NewUnlockMethod {
  id: string;
  kind: 'device';
  label: string;
  wrapped_master_key: string;
}

/** Everything of the account sealed under a password-derived key. */
export interface RotationManifest {
  argon2_salt: string;
  argon2_params: Argon2Params;
  classical_priv_encrypted: string;
  pq_priv_encrypted: string;
  key_version?: number;
  vaults: { id: string; title_encrypted: string; vault_note_encrypted: string | null }[];
  attachments: { id: string; encryption_meta: Record<string, unknown> }[];
}

export interface RotationRequest {
  current_auth_token: string;
  new_auth_token: string;
  new_argon2_salt: string;
  new_argon2_params: Argon2Params;
  new_classical_priv_encrypted: string;
  new_pq_priv_encrypted: string;
  new_key_version: number;
  updated_vaults: { id: string; title_encrypted: string; vault_note_encrypted: string | null }[];
  updated_attachments: { id: string; wrapped_key_b64: string }[];
}

export interface SessionTokens {
  access_token: string;
  refresh_token: string;
}

const enc = encodeURIComponent;

// Sign-in calls never take the refresh path: a refusal there is the answer to show, and last
// run's stale tokens must not turn it into a sign-out.
const postWithoutRefresh = <T>(path: string, body: unknown) =>
  apiRequest<T>(path, { method: 'POST', body: JSON.stringify(body) }, false);

function newAccountFields(record: NewAccountKeyRecord): NewAccountKeyRecord {
  return {
    username: record.username,
    argon2_salt: record.argon2_salt,
    argon2_params: record.argon2_params,
    classical_public_key: record.classical_public_key,
    pq_public_key: record.pq_public_key,
    classical_priv_encrypted: record.classical_priv_encrypted,
    pq_priv_encrypted: record.pq_priv_encrypted,
  };
}

/** The account endpoints under `/auth` and `/oidc`. */
export const authApi = {
  getSalt: (username: string) => apiClient.get<SaltAnswer>(`/auth/salt?username=${enc(username)}`),

  async register(request: RegistrationRequest): Promise<void> {
    const body: RegistrationRequest = { ...newAccountFields(request), auth_token: request.auth_token };
    if (request.turnstile_token) body.turnstile_token = request.turnstile_token;
    await postWithoutRefresh('/auth/register', body);
  },

  login: (username: string, authToken: string) =>
    postWithoutRefresh<SignInAnswer>('/auth/login', { username, auth_token: authToken }),

  getProfile: () => apiClient.get<Profile>('/auth/profile'),

  updateProfile: (fields: Pick<Profile, 'first_name' | 'last_name' | 'email'>) =>
    apiClient.put<Profile>('/auth/profile', {
      first_name: fields.first_name,
      last_name: fields.last_name,
      email: fields.email,
    }),

  async deleteProfile(): Promise<void> {
    await apiClient.delete('/auth/profile');
  },

  getKeyBundle: () => apiClient.get<KeyBundle>('/auth/keys'),

  listOidcProviders: () => apiClient.get<OidcProvider[]>('/oidc/providers'),

  redeemDesktopHandoff: (code: string) => postWithoutRefresh<HandoffAnswer>('/oidc/handoff', { code }),

  enrolFederatedAccount: (record: NewAccountKeyRecord) =>
    apiClient.post<{ username: string }>('/oidc/enrol', newAccountFields(record)),

  listUnlockMethods: () => apiClient.get<UnlockMethod[]>('/auth/unlock-methods'),

  async registerUnlockMethod(method: NewUnlockMethod): Promise<void> {
    await apiClient.post('/auth/unlock-methods', {
      id: method.id,
      kind: method.kind,
      label: method.label,
      wrapped_master_key: method.wrapped_master_key,
    });
  },

  getWrappedMasterKey: (methodId: string) =>
    apiClient.get<{ wrapped_master_key: string }>(`/auth/unlock-methods/${enc(methodId)}`),

  async revokeUnlockMethod(methodId: string): Promise<void> {
    await apiClient.delete(`/auth/unlock-methods/${enc(methodId)}`);
  },

  getRotationManifest: () => apiClient.get<RotationManifest>('/auth/rotation-manifest'),

  rotateCredentials: (request: RotationRequest) => apiClient.post<SessionTokens>('/auth/rotate-credentials', request),
};
