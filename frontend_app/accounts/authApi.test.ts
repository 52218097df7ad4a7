// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../app/api/client';
import { useAuthStore } from '../app/stores/authStore';
import { recordFetch } from '../storage/testing/recordFetch';
import { authApi } from './authApi';

const params = { m_cost: 65536, t_cost: 3, p_cost: 4 };
const record = {
  username: 'ada',
  argon2_salt: 'c2FsdA==',
  argon2_params: params,
  classical_public_key: 'Y3A=',
  pq_public_key: 'cHA=',
  classical_priv_encrypted: 'Y2U=',
  pq_priv_encrypted: 'cGU=',
};
const token = 'ab'.repeat(32);

beforeEach(() => useAuthStore.getState().setTokens('access-1', 'refresh-1', 'ada'));
afterEach(() => {
  vi.unstubAllGlobals();
  useAuthStore.getState().logout();
});

describe('authApi requests', () => {
  const cases: [string, () => Promise<unknown>, string, string, unknown][] = [
    ['getSalt with a space and a plus', () => authApi.getSalt('a b+c'), 'GET', '/api/auth/salt?username=a%20b%2Bc', undefined],
    ['register without a bot-check token', () => authApi.register({ ...record, auth_token: token, turnstile_token: '' }), 'POST', '/api/auth/register', { ...record, auth_token: token }],
    [
      'register with a bot-check token',
      () => authApi.register({ ...record, key_version: 1, auth_token: token, turnstile_token: 't0k' } as never),
      'POST',
      '/api/auth/register',
      { ...record, auth_token: token, turnstile_token: 't0k' },
    ],
    ['login', () => authApi.login('ada', token), 'POST', '/api/auth/login', { username: 'ada', auth_token: token }],
    ['getProfile', () => authApi.getProfile(), 'GET', '/api/auth/profile', undefined],
    [
      'updateProfile',
      () => authApi.updateProfile({ first_name: 'Ada', last_name: 'L', email: '', username: 'x' } as never),
      'PUT',
      '/api/auth/profile',
      { first_name: 'Ada', last_name: 'L', email: '' },
    ],
    ['deleteProfile', () => authApi.deleteProfile(), 'DELETE', '/api/auth/profile', undefined],
    ['getKeyBundle', () => authApi.getKeyBundle(), 'GET', '/api/auth/keys', undefined],
    ['listOidcProviders', () => authApi.listOidcProviders(), 'GET', '/api/oidc/providers', undefined],
    ['redeemDesktopHandoff', () => authApi.redeemDesktopHandoff('c0de'), 'POST', '/api/oidc/handoff', { code: 'c0de' }],
    ['enrolFederatedAccount', () => authApi.enrolFederatedAccount({ ...record, auth_token: token } as never), 'POST', '/api/oidc/enrol', record],
    ['listUnlockMethods', () => authApi.listUnlockMethods(), 'GET', '/api/auth/unlock-methods', undefined],
    [
      'registerUnlockMethod',
      () => authApi.registerUnlockMethod({ id: 'm1', kind: 'device', label: 'Chrome on Linux', wrapped_master_key: 'd3Jh' }),
      'POST',
      '/api/auth/unlock-methods',
      { id: 'm1', kind: 'device', label: 'Chrome on Linux', wrapped_master_key: 'd3Jh' },
    ],
    ['getWrappedMasterKey', () => authApi.getWrappedMasterKey('m/1'), 'GET', '/api/auth/unlock-methods/m%2F1', undefined],
    ['revokeUnlockMethod', () => authApi.revokeUnlockMethod('m 1'), 'DELETE', '/api/auth/unlock-methods/m%201', undefined],
    ['getRotationManifest', () => authApi.getRotationManifest(), 'GET', '/api/auth/rotation-manifest', undefined],
  ];

  it.each(cases)('%s', async (_name, call, method, path, body) => {
    const requests = recordFetch();
    await call();
    expect(requests.map((r) => [r.method, r.url])).toEqual([[method, path]]);
    expect(requests[0]!.body).toEqual(body);
  });
});

describe('sign-in calls and the refresh path', () => {
  it.each([
    ['login', () => authApi.login('ada', token)],
    ['register', () => authApi.register({ ...record, auth_token: token })],
    ['redeemDesktopHandoff', () => authApi.redeemDesktopHandoff('c0de')],
  ])('%s shows a 401 as it is and never refreshes or signs out', async (_name, call) => {
    const requests = recordFetch(() => ({ status: 401, json: { error: 'Invalid username or password' } }));
    const failure = await call().catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ApiError);
    expect((failure as ApiError).message).toBe('Invalid username or password');
    expect(requests.map((r) => r.url)).not.toContain('/api/auth/refresh');
    expect(useAuthStore.getState().refreshToken).toBe('refresh-1');
  });

  it('other calls still refresh once and repeat', async () => {
    let first = true;
    const requests = recordFetch((r) => {
      if (r.url === '/api/auth/refresh') return { json: { access_token: 'access-2' } };
      if (first) {
        first = false;
        return { status: 401, json: { error: 'expired' } };
      }
      return { json: [] };
    });
    await authApi.listUnlockMethods();
    expect(requests.map((r) => r.url)).toEqual(['/api/auth/unlock-methods', '/api/auth/refresh', '/api/auth/unlock-methods']);
    expect(requests[2]!.headers.get('Authorization')).toBe('Bearer access-2');
  });
});
