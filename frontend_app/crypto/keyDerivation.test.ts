import { hexToBytes } from '@noble/hashes/utils.js';
import { argon2id } from 'hash-wasm';
import { describe, expect, it, vi } from 'vitest';
import { accountSecret } from './__fixtures__/formats';
import { runArgon2id, type Argon2idCost } from './argon2';
import { ACCOUNT_SETTINGS_REFUSED, requireAllowedArgon2Settings, SHARE_SETTINGS_REFUSED } from './argon2Window';
import { fromBase64, toBase64, toHex, utf8Encode } from './encoding';
import { CryptoError } from './errors';
import { hkdfSha256, hkdfSha256AesKey } from './hkdf';
import {
  defaultArgon2Params,
  deriveAttachmentWrapKey,
  deriveAuthToken,
  deriveMasterKey,
  deriveTitleKey,
  importMasterKey,
} from './passwordKeys';
import { aesGcmDecrypt, aesGcmEncrypt, importAesKey } from './sealedBox';

// Counts derivations while still running the real implementation.
vi.mock('hash-wasm', async (importOriginal) => {
  const actual = await importOriginal<typeof import('hash-wasm')>();
  return { ...actual, argon2id: vi.fn(actual.argon2id) };
});

/** True when `candidate` opens what a key made from `expectedRaw` sealed, i.e. they are the same key. */
async function isSameKey(candidate: CryptoKey, expectedRaw: Uint8Array): Promise<boolean> {
  const box = await aesGcmEncrypt(await importAesKey(expectedRaw), utf8Encode('probe'));
  return aesGcmDecrypt(candidate, box).then(
    () => true,
    () => false,
  );
}

describe('HKDF-SHA256', () => {
  it('matches RFC 5869 test case 3 (no salt, no info, 42 bytes)', async () => {
    const okm = await hkdfSha256(new Uint8Array(22).fill(0x0b), '', 42);
    expect(toHex(okm)).toBe('8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8');
  });

  it('gives the same key as bytes and as a non-extractable key handle', async () => {
    const ikm = new Uint8Array(32).fill(0x33);
    const handle = await hkdfSha256AesKey(ikm, 'label');
    expect(handle.extractable).toBe(false);
    expect(await isSameKey(handle, await hkdfSha256(ikm, 'label'))).toBe(true);
    expect(await isSameKey(handle, await hkdfSha256(ikm, 'label2'))).toBe(false);
  });
});

describe('Argon2id', () => {
  it('matches the reference implementation test vector (password, somesalt, 64 MiB, 2 passes, 1 lane)', async () => {
    const out = await runArgon2id('password', utf8Encode('somesalt'), { memoryKib: 65536, passes: 2, lanes: 1 });
    expect(toHex(out)).toBe('09316115d5cf24ed5a15a31a3ba326e5cf32edc24702987c02b6566f61913cf7');
  });

  it('derives the master key that the reference command-line tool computes with the account defaults', async () => {
    const masterKey = await deriveMasterKey(accountSecret.password, accountSecret.saltBase64, defaultArgon2Params);
    expect(toHex(masterKey)).toBe(accountSecret.masterKeyHex);
  });

  it('takes the password exactly as typed: the trimmed password is another key', async () => {
    const trimmed = await deriveMasterKey(accountSecret.password.trim(), accountSecret.saltBase64);
    expect(toHex(trimmed)).not.toBe(accountSecret.masterKeyHex);
  });

  it('derives as well from a 32-byte salt as from a 16-byte one', async () => {
    const salt32 = toBase64(new Uint8Array(32).fill(0x42));
    const key = await deriveMasterKey('pass phrase', salt32);
    expect(key).toHaveLength(32);
    expect(key).toEqual(await deriveMasterKey('pass phrase', salt32));
  });

  it.each([
    ['an empty password', '', accountSecret.saltBase64, /password must not be empty/],
    ['a salt that is not Base64', 'secret', 'not*base64', /Invalid Base64/],
    ['a missing salt', 'secret', '', /outside the allowed range/],
  ])('refuses %s before deriving', async (_case, password, salt, message) => {
    await expect(deriveMasterKey(password, salt)).rejects.toThrow(message);
  });
});

describe('the window for outside Argon2id settings', () => {
  const defaults: Argon2idCost = { memoryKib: 65536, passes: 3, lanes: 4 };
  const cases: [string, Partial<Argon2idCost>, number, 'account' | 'share', boolean][] = [
    ['the account defaults', {}, 16, 'account', true],
    ['the share defaults', { lanes: 1 }, 16, 'share', true],
    ['a 64-byte salt', {}, 64, 'account', true],
    ['the memory ceiling with 3 passes', { memoryKib: 262144 }, 16, 'account', true],
    ['10 passes at the floor', { passes: 10 }, 32, 'account', true],
    ['16 lanes', { lanes: 16 }, 16, 'share', true],
    ['memory 65535', { memoryKib: 65535 }, 16, 'account', false],
    ['memory above 256 MiB', { memoryKib: 262145 }, 16, 'account', false],
    ['2 passes', { passes: 2 }, 16, 'account', false],
    ['10⁹ passes', { passes: 1e9 }, 16, 'account', false],
    ['more than four times the default work', { memoryKib: 131072, passes: 7 }, 16, 'account', false],
    ['3 lanes for an account', { lanes: 3 }, 16, 'account', false],
    ['0 lanes for a share', { lanes: 0 }, 16, 'share', false],
    ['17 lanes', { lanes: 17 }, 16, 'share', false],
    ['a 15-byte salt', {}, 15, 'account', false],
    ['a 65-byte salt', {}, 65, 'share', false],
    ['memory of 8 KiB as the service might send', { memoryKib: 8 }, 16, 'account', false],
    ['a fractional memory size', { memoryKib: 65536.5 }, 16, 'account', false],
    ['passes given as text', { passes: '3' as unknown as number }, 16, 'account', false],
    ['missing lanes', { lanes: undefined }, 16, 'share', false],
    ['NaN memory', { memoryKib: Number.NaN }, 16, 'share', false],
  ];

  it.each(cases)('%s: allowed = %s', (_case, change, saltLength, origin, allowed) => {
    const check = () => requireAllowedArgon2Settings({ ...defaults, ...change }, saltLength, origin);
    if (allowed) expect(check).not.toThrow();
    else expect(check).toThrow(origin === 'account' ? ACCOUNT_SETTINGS_REFUSED : SHARE_SETTINGS_REFUSED);
  });

  it('refuses an account record with outside settings before any derivation runs', async () => {
    vi.mocked(argon2id).mockClear();
    await expect(
      deriveMasterKey('secret', accountSecret.saltBase64, { m_cost: 262144, t_cost: 1e9, p_cost: 4 }),
    ).rejects.toThrow(ACCOUNT_SETTINGS_REFUSED);
    await expect(deriveMasterKey('secret', accountSecret.saltBase64, { m_cost: 8, t_cost: 3, p_cost: 4 })).rejects.toThrow(
      CryptoError,
    );
    expect(argon2id).not.toHaveBeenCalled();
  });

  it('refuses a record whose settings are not an object', async () => {
    await expect(deriveMasterKey('secret', accountSecret.saltBase64, null as never)).rejects.toThrow(CryptoError);
  });
});

describe('sub-keys of the master key', () => {
  const masterKey = hexToBytes(accountSecret.masterKeyHex);

  it('gives the authentication token and sub-keys that an independent HKDF computes for the labels', async () => {
    expect(await deriveAuthToken(masterKey)).toBe(accountSecret.authToken);
    expect(await isSameKey(await deriveTitleKey(masterKey), hexToBytes(accountSecret.titleKeyHex))).toBe(true);
    expect(await isSameKey(await deriveAttachmentWrapKey(masterKey), hexToBytes(accountSecret.attachmentWrapKeyHex))).toBe(
      true,
    );
    expect(await isSameKey(await importMasterKey(masterKey), masterKey)).toBe(true);
  });

  it('writes the token as 64 lower-case hex characters', async () => {
    for (const fill of [0x00, 0x7f, 0xff]) {
      expect(await deriveAuthToken(new Uint8Array(32).fill(fill))).toMatch(/^[0-9a-f]{64}$/);
    }
  });

  it('keeps the sub-keys apart from each other and from the master key', async () => {
    const title = await deriveTitleKey(masterKey);
    expect(await isSameKey(title, hexToBytes(accountSecret.attachmentWrapKeyHex))).toBe(false);
    expect(await isSameKey(title, masterKey)).toBe(false);
    expect(await isSameKey(await deriveAttachmentWrapKey(masterKey), masterKey)).toBe(false);
    expect(accountSecret.authToken).not.toBe(accountSecret.titleKeyHex);
  });

  it('keeps every derived key non-extractable', async () => {
    const keys = [await deriveTitleKey(masterKey), await deriveAttachmentWrapKey(masterKey), await importMasterKey(masterKey)];
    expect(keys.map((key) => key.extractable)).toEqual([false, false, false]);
  });

  it.each([
    ['deriveAuthToken', deriveAuthToken],
    ['deriveTitleKey', deriveTitleKey],
    ['deriveAttachmentWrapKey', deriveAttachmentWrapKey],
    ['importMasterKey', importMasterKey],
  ])('%s refuses a master key that is not 32 bytes', async (_name, derive) => {
    await expect(derive(fromBase64('AAAA'))).rejects.toThrow(/master key must be 32 bytes/);
  });
});
