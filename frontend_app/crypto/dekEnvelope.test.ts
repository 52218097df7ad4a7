import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, hexToBytes } from '@noble/hashes/utils.js';
import { describe, expect, it } from 'vitest';
import { sealedEnvelope as fixture } from './__fixtures__/formats';
import { createDekEnvelope, openDekEnvelope, wrapDekForRecipient, type DekEnvelope } from './dekEnvelope';
import { fromBase64, toBase64 } from './encoding';
import { CryptoError } from './errors';
import { generateHybridKeyPairs, mlKemKeyPairFromSeed } from './hybridKeys';

const recipientPq = mlKemKeyPairFromSeed(hexToBytes(fixture.recipientPqSeedHex));
const recipientClassical = hexToBytes(fixture.recipientClassicalPrivateHex);
const fixed: DekEnvelope = {
  ephClassicalPublic: fromBase64(fixture.ephClassicalPublic),
  ephPqCiphertext: fromBase64(fixture.ephPqCiphertext),
  wrappedDek: fromBase64(fixture.wrappedDek),
};

const openFixed = (envelope: DekEnvelope, classical = recipientClassical, pqSecret = recipientPq.secretKey) =>
  openDekEnvelope(classical, pqSecret, envelope.ephClassicalPublic, envelope.ephPqCiphertext, envelope.wrappedDek);

function flipped(bytes: Uint8Array, index: number, bit = 0x01): Uint8Array {
  const copy = bytes.slice();
  copy[index]! ^= bit;
  return copy;
}

describe('a key envelope made by another implementation', () => {
  it('comes from the same ML-KEM-768 key pair for the same seed', () => {
    expect(bytesToHex(sha256(recipientPq.publicKey))).toBe(fixture.recipientPqPublicSha256);
  });

  it('opens to its data key', async () => {
    expect(bytesToHex(await openFixed(fixed))).toBe(fixture.dekHex);
  });

  const parts = ['ephClassicalPublic', 'ephPqCiphertext', 'wrappedDek'] as const;
  const tamperCases = parts.flatMap((part) =>
    [0, Math.floor(fixed[part].length / 2), fixed[part].length - 1].flatMap((index) =>
      [0x01, 0x80].map((bit) => [part, index, bit] as const),
    ),
  );
  it.each(tamperCases)('fails when %s has byte %i flipped by 0x%s', async (part, index, bit) => {
    const envelope = { ...fixed, [part]: flipped(fixed[part], index, bit) };
    await expect(openFixed(envelope)).rejects.toThrow(CryptoError);
  });

  it.each([
    ['ephClassicalPublic', 31, /must be 32 bytes/],
    ['ephClassicalPublic', 33, /must be 32 bytes/],
    ['ephPqCiphertext', 1087, /must be 1088 bytes/],
    ['ephPqCiphertext', 1089, /must be 1088 bytes/],
    ['wrappedDek', 59, /must be 60 bytes/],
    ['wrappedDek', 61, /must be 60 bytes/],
  ] as const)('refuses %s of %i bytes', async (part, length, message) => {
    const resized = new Uint8Array(length);
    resized.set(fixed[part].subarray(0, length));
    await expect(openFixed({ ...fixed, [part]: resized })).rejects.toThrow(message);
  });

  it.each([
    ['a 31-byte classical private key', recipientClassical.subarray(1), recipientPq.secretKey, /must be 32 bytes/],
    ['a 2399-byte secret key', recipientClassical, recipientPq.secretKey.subarray(1), /must be 2400 bytes/],
  ])('refuses %s', async (_case, classical, pqSecret, message) => {
    await expect(openFixed(fixed, classical, pqSecret)).rejects.toThrow(message);
  });
});

describe('making and opening envelopes', () => {
  const account = generateHybridKeyPairs();
  const open = (envelope: DekEnvelope, keys = account) =>
    openDekEnvelope(
      keys.classical.privateKey,
      keys.pq.secretKey,
      envelope.ephClassicalPublic,
      envelope.ephPqCiphertext,
      envelope.wrappedDek,
    );

  it('returns a fresh data key that the envelope opens to, in parts of the stored sizes', async () => {
    const first = await createDekEnvelope(account.classical.publicKey, account.pq.publicKey);
    const second = await createDekEnvelope(account.classical.publicKey, account.pq.publicKey);
    expect(first.dek).toHaveLength(32);
    expect(second.dek).not.toEqual(first.dek);
    expect(await open(first)).toEqual(first.dek);
    expect([first.ephClassicalPublic, first.ephPqCiphertext, first.wrappedDek].map((p) => toBase64(p).length)).toEqual([
      44, 1452, 80,
    ]);
  });

  it('wraps one data key twice into envelopes that differ in every part and open to the same key', async () => {
    const dek = new Uint8Array(32).fill(0x11);
    const a = await wrapDekForRecipient(dek, account.classical.publicKey, account.pq.publicKey);
    const b = await wrapDekForRecipient(dek, account.classical.publicKey, account.pq.publicKey);
    expect('dek' in a).toBe(false);
    expect(a.ephClassicalPublic).not.toEqual(b.ephClassicalPublic);
    expect(a.ephPqCiphertext).not.toEqual(b.ephPqCiphertext);
    expect(a.wrappedDek).not.toEqual(b.wrappedDek);
    expect(await open(a)).toEqual(dek);
    expect(await open(b)).toEqual(dek);
  });

  it('fails when parts of two envelopes of the same account are mixed', async () => {
    const a = await createDekEnvelope(account.classical.publicKey, account.pq.publicKey);
    const b = await createDekEnvelope(account.classical.publicKey, account.pq.publicKey);
    for (const mixed of [
      { ...a, ephPqCiphertext: b.ephPqCiphertext },
      { ...b, ephPqCiphertext: a.ephPqCiphertext },
      { ...a, ephClassicalPublic: b.ephClassicalPublic },
      { ...a, wrappedDek: b.wrappedDek },
    ]) {
      await expect(open(mixed)).rejects.toThrow(CryptoError);
    }
  });

  it("fails to open with another account's private keys, or with one of them swapped", async () => {
    const other = generateHybridKeyPairs();
    const envelope = await createDekEnvelope(account.classical.publicKey, account.pq.publicKey);
    await expect(open(envelope, other)).rejects.toThrow(CryptoError);
    await expect(open(envelope, { ...account, pq: other.pq })).rejects.toThrow(CryptoError);
    await expect(open(envelope, { ...account, classical: other.classical })).rejects.toThrow(CryptoError);
  });

  it('refuses to wrap for public keys of the wrong length, or a data key that is not 32 bytes', async () => {
    const { classical, pq } = account;
    await expect(wrapDekForRecipient(new Uint8Array(32), classical.publicKey.subarray(1), pq.publicKey)).rejects.toThrow(
      /must be 32 bytes/,
    );
    await expect(createDekEnvelope(classical.publicKey, pq.publicKey.subarray(1))).rejects.toThrow(/must be 1184 bytes/);
    await expect(wrapDekForRecipient(new Uint8Array(16), classical.publicKey, pq.publicKey)).rejects.toThrow(
      /data key must be 32 bytes/,
    );
  });
});
