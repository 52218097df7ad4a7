import { hexToBytes } from '@noble/hashes/utils.js';
import { argon2id } from 'hash-wasm';
import { describe, expect, it, vi } from 'vitest';
import { sealedShare as fixture } from './__fixtures__/formats';
import { SHARE_SETTINGS_REFUSED } from './argon2Window';
import { sha256Hex } from './digest';
import { fromBase64, toBase64, utf8Encode } from './encoding';
import { CryptoError } from './errors';
import { aesGcmEncrypt, importAesKey } from './sealedBox';
import {
  decryptShareFile,
  decryptSharePayload,
  deriveShareKey,
  encryptShareFile,
  encryptSharePayload,
  MISSING_SHARE_SALT_MESSAGE,
} from './shareSealing';

// Counts derivations while still running the real implementation.
vi.mock('hash-wasm', async (importOriginal) => {
  const actual = await importOriginal<typeof import('hash-wasm')>();
  return { ...actual, argon2id: vi.fn(actual.argon2id) };
});

const payloadBox = fromBase64(fixture.payloadBase64);
const fileBox = fromBase64(fixture.fileBase64);

function flipByte(bytes: Uint8Array, index: number): Uint8Array {
  const copy = bytes.slice();
  copy[index]! ^= 0x01;
  return copy;
}

describe('a share sealed by another implementation', () => {
  it('opens with its passphrase, and the key it yields opens the shared file', async () => {
    const { payload, shareKey } = await decryptSharePayload(payloadBox, fixture.passphrase, fixture.meta);
    expect(payload).toEqual(JSON.parse(fixture.payloadText));
    expect(shareKey.extractable).toBe(false);
    expect(new TextDecoder().decode(await decryptShareFile(fileBox, shareKey))).toBe(fixture.fileText);
  });

  it('derives the key that the reference Argon2 tool computes for the share settings', async () => {
    const { key, params } = await deriveShareKey(fixture.passphrase, fromBase64(fixture.meta.salt_b64));
    expect(params).toEqual({ memory_kib: 65536, iterations: 3, parallelism: 1 });
    const probe = await aesGcmEncrypt(await importAesKey(hexToBytes(fixture.keyHex)), utf8Encode('probe'));
    expect(new TextDecoder().decode(await decryptShareFile(probe, key))).toBe('probe');
  });

  it('derives with the defaults for settings the meta leaves out', async () => {
    const { memory_kib: _m, iterations: _i, parallelism: _p, ...bare } = fixture.meta;
    const { payload } = await decryptSharePayload(payloadBox, fixture.passphrase, bare);
    expect(payload).toEqual(JSON.parse(fixture.payloadText));
  });

  it.each([
    ['the first payload byte changed', flipByte(payloadBox, 0), fixture.passphrase, fixture.meta],
    ['the last payload byte changed', flipByte(payloadBox, payloadBox.length - 1), fixture.passphrase, fixture.meta],
    ['a wrong passphrase', payloadBox, fixture.passphrase.replace('a', 'b'), fixture.meta],
    ['another salt', payloadBox, fixture.passphrase, { ...fixture.meta, salt_b64: toBase64(new Uint8Array(16)) }],
  ])('fails to open with %s', async (_case, box, passphrase, meta) => {
    await expect(decryptSharePayload(box, passphrase, meta)).rejects.toThrow(/could not be opened/);
  });

  it('fails to open a changed shared file', async () => {
    const { shareKey } = await decryptSharePayload(payloadBox, fixture.passphrase, fixture.meta);
    for (const index of [0, 12, fileBox.length - 1]) {
      await expect(decryptShareFile(flipByte(fileBox, index), shareKey)).rejects.toThrow(CryptoError);
    }
  });
});

describe('share settings from outside', () => {
  it.each([
    ['no meta', undefined, MISSING_SHARE_SALT_MESSAGE],
    ['a meta without salt_b64', { ...fixture.meta, salt_b64: undefined }, MISSING_SHARE_SALT_MESSAGE],
    ['an empty salt', { ...fixture.meta, salt_b64: '' }, MISSING_SHARE_SALT_MESSAGE],
    ['a salt that is not text', { ...fixture.meta, salt_b64: 16 }, /malformed passphrase salt/],
    ['a salt that is not Base64', { ...fixture.meta, salt_b64: '***' }, /Invalid Base64/],
    ['an 8-byte salt', { ...fixture.meta, salt_b64: toBase64(new Uint8Array(8)) }, SHARE_SETTINGS_REFUSED],
    ['8 KiB of memory', { ...fixture.meta, memory_kib: 8 }, SHARE_SETTINGS_REFUSED],
    ['a billion passes', { ...fixture.meta, iterations: 1e9 }, SHARE_SETTINGS_REFUSED],
    ['no lanes', { ...fixture.meta, parallelism: 0 }, SHARE_SETTINGS_REFUSED],
    ['memory given as text', { ...fixture.meta, memory_kib: '65536' }, SHARE_SETTINGS_REFUSED],
  ])('refuses %s before any derivation', async (_case, meta, message) => {
    vi.mocked(argon2id).mockClear();
    await expect(decryptSharePayload(payloadBox, fixture.passphrase, meta)).rejects.toThrow(message);
    expect(argon2id).not.toHaveBeenCalled();
  });
});

describe('sealing a share', () => {
  it('writes the share meta with a fresh 16-byte salt, and the recipient opens payload and files', async () => {
    const payload = { kind: 'map', title: 'Weitergabe', document: { version: 'tree' } };
    const sealed = await encryptSharePayload(payload, 'correct-horse-battery');
    expect(sealed.encryptionMeta).toEqual({
      format: 'quillmoss-share-v1',
      algorithm: 'aes-256-gcm',
      kdf: 'argon2id',
      salt_b64: expect.stringMatching(/^[A-Za-z0-9+/]{22}==$/),
      memory_kib: 65536,
      iterations: 3,
      parallelism: 1,
    });
    expect(sealed.checksumSha256).toBe(await sha256Hex(sealed.ciphertext));
    expect(sealed.shareKey.extractable).toBe(false);

    const file = await encryptShareFile(utf8Encode('file body'), sealed.shareKey);
    expect(file.checksumSha256).toBe(await sha256Hex(file.ciphertext));

    const opened = await decryptSharePayload(sealed.ciphertext, 'correct-horse-battery', sealed.encryptionMeta);
    expect(opened.payload).toEqual(payload);
    expect(new TextDecoder().decode(await decryptShareFile(file.ciphertext, opened.shareKey))).toBe('file body');
  });

  it('refuses an empty passphrase', async () => {
    await expect(encryptSharePayload({}, '')).rejects.toThrow(/must not be empty/);
  });
});
