import 'fake-indexeddb/auto';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { generateHybridKeyPairs, toBase64 } from '../crypto';
import { recordFetch, type RecordedRequest, type StubAnswer } from '../storage/testing/recordFetch';
import type { RegistrationRequest } from './authApi';
import { getDeviceRecord } from './device/deviceKeys';
import { registerAccount } from './registration';
import { PUBLIC_KEYS_MISMATCH, openSessionKeys } from './sessionKeys';
import { signInWithPassword, type SignedIn } from './signIn';
import { DEVICE_NOT_REMEMBERED, unlockWithPassphrase, unlockWithRememberedDevice, WRONG_PASSPHRASE } from './unlock/sessionUnlock';

const PASSWORD = 'correct horse battery';
const USER_AGENT = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/140.0 Safari/537.36';
Object.defineProperty(globalThis, 'navigator', { value: { userAgent: USER_AGENT }, configurable: true });

/** An account service in memory: enough of it to register, sign in, fetch keys and remember devices. */
function fakeService(overrides: (request: RecordedRequest) => StubAnswer | undefined = () => undefined) {
  let account: RegistrationRequest | null = null;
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

const paths = (requests: RecordedRequest[]) => requests.map((r) => `${r.method} ${r.url.replace(/\?.*$/, '')}`);

/** A fake service that already holds the account registered below. */
async function seeded(overrides?: Parameters<typeof fakeService>[0]) {
  const service = fakeService(overrides);
  await fetch('/api/auth/register', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(record) });
  service.requests.length = 0;
  return service;
}

let registered: SignedIn;
let record: RegistrationRequest;

beforeAll(async () => {
  const { requests } = fakeService();
  registered = await registerAccount('  ada  ', PASSWORD, '');
  record = requests[0]!.body as RegistrationRequest;
  vi.unstubAllGlobals();
});
afterEach(() => vi.unstubAllGlobals());

describe('the account key record', () => {
  it('registration sends only the sealed record and signs in with the same token', () => {
    expect(record.username).toBe('ada');
    expect(record).not.toHaveProperty('turnstile_token');
    expect(record.auth_token).toMatch(/^[0-9a-f]{64}$/);
    expect(registered.username).toBe('ada');
    expect(toBase64(registered.sessionKeys.classicalPubKey)).toBe(record.classical_public_key);
    expect(toBase64(registered.sessionKeys.pqPubKey)).toBe(record.pq_public_key);
    // No private key or master key travels in any form but sealed.
    const sent = JSON.stringify(record);
    for (const secret of [registered.sessionKeys.masterKey, registered.sessionKeys.classicalPrivKey]) {
      expect(sent).not.toContain(toBase64(secret));
    }
  });

  it('signing in with the password opens the same keys again', async () => {
    const { requests } = await seeded();
    const signedIn = await signInWithPassword(' ada ', PASSWORD);
    expect(paths(requests)).toEqual(['GET /api/auth/salt', 'POST /api/auth/login']);
    expect(requests[1]!.body).toEqual({ username: 'ada', auth_token: record.auth_token });
    expect(signedIn.sessionKeys).toEqual(registered.sessionKeys);
  });

  it.each([
    ['X25519', 'classical_public_key'],
    ['ML-KEM-768', 'pq_public_key'],
  ] as const)('refuses a named %s public key that the private key does not imply', async (_name, field) => {
    const other = generateHybridKeyPairs();
    const swapped = { ...record, [field]: toBase64(field === 'classical_public_key' ? other.classical.publicKey : other.pq.publicKey) };
    await expect(openSessionKeys(registered.sessionKeys.masterKey, swapped)).rejects.toThrow(PUBLIC_KEYS_MISMATCH);
  });
});

describe('session unlock', () => {
  it('a wrong passphrase is found locally: only the key bundle is fetched', async () => {
    const { requests } = await seeded();
    await expect(unlockWithPassphrase('wrong horse battery', 'user-1')).rejects.toThrow(WRONG_PASSPHRASE);
    expect(paths(requests)).toEqual(['GET /api/auth/keys']);
    expect(await getDeviceRecord('user-1')).toBeNull();
  });

  it('remembers the device, then unlocks with it alone; a key that no longer fits is forgotten', async () => {
    const { requests, methods } = await seeded();
    const unlocked = await unlockWithPassphrase(PASSWORD, 'user-2');
    expect(unlocked).toEqual({ sessionKeys: registered.sessionKeys, notice: null });
    const device = await getDeviceRecord('user-2');
    expect(device?.key.extractable).toBe(false);
    const register = requests.find((r) => r.url === '/api/auth/unlock-methods')!;
    expect(register.body).toMatchObject({ id: device!.methodId, kind: 'device', label: 'Chrome on Linux' });
    expect(methods.get(device!.methodId)).toHaveLength(80); // 60 sealed bytes in Base64

    requests.length = 0;
    expect(await unlockWithRememberedDevice('user-2', () => true)).toEqual(registered.sessionKeys);
    expect(paths(requests)).toEqual([`GET /api/auth/unlock-methods/${device!.methodId}`, 'GET /api/auth/keys']);

    methods.set(device!.methodId, toBase64(new Uint8Array(12)));
    expect(await unlockWithRememberedDevice('user-2', () => true)).toBeNull();
    expect(await getDeviceRecord('user-2')).toBeNull();
  });

  it('a run overtaken by a newer one stops and changes nothing', async () => {
    await seeded();
    await unlockWithPassphrase(PASSWORD, 'user-3');
    const { requests } = await seeded();
    expect(await unlockWithRememberedDevice('user-3', () => false)).toBeNull();
    expect(requests).toEqual([]);
    expect(await getDeviceRecord('user-3')).not.toBeNull();
  });

  it('a device the service will not register is forgotten, and the unlock still goes through', async () => {
    await seeded((r) => (r.url === '/api/auth/unlock-methods' ? { status: 409, json: { error: 'conflict' } } : undefined));
    const unlocked = await unlockWithPassphrase(PASSWORD, 'user-4');
    expect(unlocked.notice).toBe(DEVICE_NOT_REMEMBERED);
    expect(unlocked.sessionKeys).toEqual(registered.sessionKeys);
    expect(await getDeviceRecord('user-4')).toBeNull();
  });
});
