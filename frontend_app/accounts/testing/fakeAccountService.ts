import { recordFetch, type RecordedRequest, type StubAnswer } from '../../storage/testing/recordFetch';
import type { RegistrationRequest } from '../authApi';

/**
 * An account service in memory: enough of it to register, sign in, fetch keys and remember
 * devices. `account` starts it with that account already registered.
 */
export function fakeAccountService(
  overrides: (request: RecordedRequest) => StubAnswer | undefined = () => undefined,
  account: RegistrationRequest | null = null,
) {
  const methods = new Map<string, string>();
  const requests = recordFetch((request) => {
    const override = overrides(request);
    if (override) return override;
    const path = request.url.replace(/\?.*$/, '');
    const body = request.body as Record<string, string>;
    if (path === '/api/auth/register') {
      account = request.body as RegistrationRequest;
      return { json: {} };
    }
    if (!account) return { status: 404, json: { error: 'Unknown user' } };
    const keys = {
      classical_priv_encrypted: account.classical_priv_encrypted,
      pq_priv_encrypted: account.pq_priv_encrypted,
      classical_public_key: account.classical_public_key,
      pq_public_key: account.pq_public_key,
    };
    if (path === '/api/auth/salt') return { json: { argon2_salt: account.argon2_salt, argon2_params: account.argon2_params } };
    if (path === '/api/auth/login') {
      if (body.auth_token !== account.auth_token) return { status: 403, json: { error: 'Invalid username or password' } };
      return { json: { access_token: 'a.e30.s', refresh_token: 'r', ...keys } };
    }
    if (path === '/api/auth/keys') return { json: { argon2_salt: account.argon2_salt, argon2_params: account.argon2_params, ...keys } };
    if (path === '/api/auth/unlock-methods' && request.method === 'POST') {
      methods.set(body.id!, body.wrapped_master_key!);
      return { json: {} };
    }
    const method = /^\/api\/auth\/unlock-methods\/(.+)$/.exec(path);
    if (method && methods.has(decodeURIComponent(method[1]!))) return { json: { wrapped_master_key: methods.get(decodeURIComponent(method[1]!)) } };
    return { status: 404, json: { error: 'Not found' } };
  });
  return { requests, methods };
}
