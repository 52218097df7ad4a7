import 'fake-indexeddb/auto';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { generateHybridKeyPairs, toBase64 } from '../crypto';
import type { RecordedRequest } from '../storage/testing/recordFetch';
import type { RegistrationRequest } from './authApi';
import { fakeAccountService } from './testing/fakeAccountService';
import { getDeviceRecord } from './device/deviceKeys';
import { registerAccount } from './registration';
import { PUBLIC_KEYS_MISMATCH, openSessionKeys } from './sessionKeys';
import { signInWithPassword, type SignedIn } from './signIn';
import { DEVICE_NOT_REMEMBERED, unlockWithPassphrase, unlockWithRememberedDevice, WRONG_PASSPHRASE } from './unlock/sessionUnlock';

const PASSWORD = 'correct horse battery';
const USER_AGENT = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/140.0 Safari/537.36';
Object.defineProperty(globalThis, 'navigator', { value: { userAgent: USER_AGENT }, configurable: true });

const paths = (requests: RecordedRequest[]) => requests.map((r) => `${r.method} ${r.url.replace(/\?.*$/, '')}`);

/** A fake service that already holds the account registered below. */
async function seeded(overrides?: Parameters<typeof fakeAccountService>[0]) {
  return fakeAccountService(overrides, record);
}

let registered: SignedIn;
let record: RegistrationRequest;

beforeAll(async () => {
  const { requests } = fakeAccountService();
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
