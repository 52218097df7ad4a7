import { shake128 } from '@noble/hashes/sha3.js';
import { bytesToHex, hexToBytes } from '@noble/hashes/utils.js';
import { describe, expect, it } from 'vitest';
import { CryptoError } from './errors';
import {
  generateHybridKeyPairs,
  mlKemDecapsulate,
  mlKemEncapsulate,
  mlKemKeyPairFromSeed,
  publicKeysOfPrivateKeys,
  x25519PublicKey,
  x25519SharedSecret,
} from './hybridKeys';

describe('X25519', () => {
  it('matches the RFC 7748 scalar multiplication vector', () => {
    const out = x25519SharedSecret(
      hexToBytes('a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4'),
      hexToBytes('e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c'),
    );
    expect(bytesToHex(out)).toBe('c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552');
  });

  it('matches the RFC 7748 Diffie-Hellman example from both sides', () => {
    const alice = hexToBytes('77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a');
    const bob = hexToBytes('5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb');
    expect(bytesToHex(x25519PublicKey(alice))).toBe('8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a');
    expect(bytesToHex(x25519PublicKey(bob))).toBe('de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f');
    const shared = '4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742';
    expect(bytesToHex(x25519SharedSecret(alice, x25519PublicKey(bob)))).toBe(shared);
    expect(bytesToHex(x25519SharedSecret(bob, x25519PublicKey(alice)))).toBe(shared);
  });

  const validPublic = x25519PublicKey(new Uint8Array(32).fill(5));
  const withTopBit = validPublic.slice();
  withTopBit[31]! |= 0x80;
  it.each([
    ['the zero point', new Uint8Array(32), /not usable/],
    ['the low-order point u = 1', Uint8Array.from({ length: 32 }, (_, i) => (i === 0 ? 1 : 0)), /not usable/],
    ['a key with the top bit set', withTopBit, /canonical/],
    ['the field prime itself', hexToBytes('ed' + 'ff'.repeat(30) + '7f'), /canonical/],
    ['a 31-byte key', new Uint8Array(31).fill(9), /must be 32 bytes/],
  ])('refuses %s as a public key', (_case, publicKey, message) => {
    expect(() => x25519SharedSecret(new Uint8Array(32).fill(7), publicKey)).toThrow(CryptoError);
    expect(() => x25519SharedSecret(new Uint8Array(32).fill(7), publicKey)).toThrow(message);
  });
});

describe('ML-KEM-768', () => {
  // The accumulated known-answer test for ML-KEM-768 (C2SP/CCTV): inputs drawn from one SHAKE-128
  // stream, every output absorbed into another, 10,000 rounds of key generation, encapsulation and
  // decapsulation of a random ciphertext (implicit rejection).
  it(
    'matches the published accumulated value over 10,000 rounds',
    () => {
      const inputs = shake128.create({});
      const outputs = shake128.create({});
      for (let i = 0; i < 10000; i++) {
        const { publicKey, secretKey } = mlKemKeyPairFromSeed(inputs.xof(64));
        outputs.update(publicKey);
        const { cipherText, sharedSecret } = mlKemEncapsulate(publicKey, inputs.xof(32));
        outputs.update(cipherText).update(sharedSecret);
        outputs.update(mlKemDecapsulate(inputs.xof(1088), secretKey));
      }
      expect(bytesToHex(outputs.xof(32))).toBe('8a518cc63da366322a8e7a818c7a0d63483cb3528d34a4cf42f35d5ad73f22fc');
    },
    120_000,
  );

  it('makes keys and ciphertexts of the standard sizes, and the two sides agree', () => {
    const { publicKey, secretKey } = mlKemKeyPairFromSeed(new Uint8Array(64).fill(1));
    expect([publicKey.length, secretKey.length]).toEqual([1184, 2400]);
    const { cipherText, sharedSecret } = mlKemEncapsulate(publicKey);
    expect(cipherText).toHaveLength(1088);
    expect(mlKemDecapsulate(cipherText, secretKey)).toEqual(sharedSecret);
  });

  const { publicKey, secretKey } = mlKemKeyPairFromSeed(new Uint8Array(64).fill(2));
  const badModulus = publicKey.slice();
  badModulus.fill(0xff, 0, 3);
  it.each([
    ['a 1183-byte public key', () => mlKemEncapsulate(publicKey.subarray(1)), /must be 1184 bytes/],
    ['a public key with coefficients out of range', () => mlKemEncapsulate(badModulus), /public key is not valid/],
    ['a 1087-byte ciphertext', () => mlKemDecapsulate(new Uint8Array(1087), secretKey), /must be 1088 bytes/],
    ['a 2399-byte secret key', () => mlKemDecapsulate(new Uint8Array(1088), secretKey.subarray(1)), /must be 2400 bytes/],
    ['a 63-byte seed', () => mlKemKeyPairFromSeed(new Uint8Array(63)), /must be 64 bytes/],
  ])('refuses %s with a clear error', (_case, call, message) => {
    expect(call).toThrow(CryptoError);
    expect(call).toThrow(message);
  });
});

describe('generateHybridKeyPairs', () => {
  it('makes two fresh key pairs whose public halves belong to their private halves', () => {
    const first = generateHybridKeyPairs();
    const second = generateHybridKeyPairs();
    expect(first.classical.publicKey).toEqual(x25519PublicKey(first.classical.privateKey));
    expect([first.pq.publicKey.length, first.pq.secretKey.length]).toEqual([1184, 2400]);
    const { cipherText, sharedSecret } = mlKemEncapsulate(first.pq.publicKey);
    expect(mlKemDecapsulate(cipherText, first.pq.secretKey)).toEqual(sharedSecret);
    expect(second.classical.privateKey).not.toEqual(first.classical.privateKey);
    expect(second.pq.publicKey).not.toEqual(first.pq.publicKey);
  });
});

describe('publicKeysOfPrivateKeys', () => {
  const pairs = generateHybridKeyPairs();

  it('computes both public keys from the private halves', () => {
    expect(publicKeysOfPrivateKeys(pairs.classical.privateKey, pairs.pq.secretKey)).toEqual({
      classicalPublicKey: pairs.classical.publicKey,
      pqPublicKey: pairs.pq.publicKey,
    });
  });

  const flippedAt = (index: number) => {
    const copy = pairs.pq.secretKey.slice();
    copy[index]! ^= 0x01;
    return copy;
  };
  it.each([
    ['the first byte of the embedded public key', 1152],
    ['the last byte of the embedded public key', 2335],
    ['a byte of the stored hash', 2340],
  ])('refuses a secret key with %s changed', (_case, index) => {
    expect(() => publicKeysOfPrivateKeys(pairs.classical.privateKey, flippedAt(index))).toThrow(/secret key is damaged/);
  });

  it('refuses keys of the wrong length', () => {
    expect(() => publicKeysOfPrivateKeys(pairs.classical.privateKey, pairs.pq.secretKey.subarray(1))).toThrow(/2400 bytes/);
    expect(() => publicKeysOfPrivateKeys(new Uint8Array(31), pairs.pq.secretKey)).toThrow(/32 bytes/);
  });
});
