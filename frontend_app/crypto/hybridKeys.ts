import { x25519 } from '@noble/curves/ed25519.js';
import { sha3_256 } from '@noble/hashes/sha3.js';
import { ml_kem768 } from '@noble/post-quantum/ml-kem.js';
import { randomBytes, type Bytes } from './encoding';
import { CryptoError, requireLength, withCryptoErrorSync } from './errors';

export const X25519_KEY_LENGTH = 32;
export const ML_KEM_PUBLIC_KEY_LENGTH = 1184;
export const ML_KEM_SECRET_KEY_LENGTH = 2400;
export const ML_KEM_CIPHERTEXT_LENGTH = 1088;
export const ML_KEM_SEED_LENGTH = 64;
export const ML_KEM_MESSAGE_LENGTH = 32;

export interface HybridKeyPairs {
  classical: { publicKey: Bytes; privateKey: Bytes };
  pq: { publicKey: Bytes; secretKey: Bytes };
}

/** X25519 public key of a 32-byte private key (the scalar is clamped inside the function). */
export function x25519PublicKey(privateKey: Uint8Array): Bytes {
  requireLength(privateKey, X25519_KEY_LENGTH, 'An X25519 private key');
  return withCryptoErrorSync('The X25519 public key could not be computed.', () =>
    Uint8Array.from(x25519.getPublicKey(privateKey)),
  );
}

// 2^255 - 19, little-endian: a u-coordinate at or above it, or with the top bit set, is another
// spelling of a smaller value. X25519 itself never writes one, so such a key was altered.
const FIELD_PRIME_LE = Uint8Array.from({ length: 32 }, (_, i) => (i === 0 ? 0xed : i === 31 ? 0x7f : 0xff));

function isCanonicalU(publicKey: Uint8Array): boolean {
  for (let i = 31; i >= 0; i--) {
    if (publicKey[i]! !== FIELD_PRIME_LE[i]!) return publicKey[i]! < FIELD_PRIME_LE[i]!;
  }
  return false;
}

/**
 * X25519 agreement. Refuses a public key that is not canonical, and a low-order one, whose
 * shared secret is all zero bytes.
 */
export function x25519SharedSecret(privateKey: Uint8Array, publicKey: Uint8Array): Bytes {
  requireLength(privateKey, X25519_KEY_LENGTH, 'An X25519 private key');
  requireLength(publicKey, X25519_KEY_LENGTH, 'An X25519 public key');
  if (!isCanonicalU(publicKey)) throw new CryptoError('The X25519 public key is not in its canonical form.');
  const secret = withCryptoErrorSync('The X25519 key agreement failed: the public key is not usable.', () =>
    Uint8Array.from(x25519.getSharedSecret(privateKey, publicKey)),
  );
  if (secret.every((byte) => byte === 0)) {
    throw new CryptoError('The X25519 key agreement failed: the public key is not usable.');
  }
  return secret;
}

/** ML-KEM-768 key pair made from a 64-byte seed (d ‖ z). */
export function mlKemKeyPairFromSeed(seed: Uint8Array): { publicKey: Bytes; secretKey: Bytes } {
  requireLength(seed, ML_KEM_SEED_LENGTH, 'An ML-KEM-768 seed');
  return withCryptoErrorSync('The ML-KEM-768 key pair could not be made.', () => {
    const pair = ml_kem768.keygen(seed);
    return { publicKey: Uint8Array.from(pair.publicKey), secretKey: Uint8Array.from(pair.secretKey) };
  });
}

/** ML-KEM-768 encapsulation to a public key, with fresh randomness unless a message is given. */
export function mlKemEncapsulate(
  publicKey: Uint8Array,
  message: Uint8Array = randomBytes(ML_KEM_MESSAGE_LENGTH),
): { cipherText: Bytes; sharedSecret: Bytes } {
  requireLength(publicKey, ML_KEM_PUBLIC_KEY_LENGTH, 'An ML-KEM-768 public key');
  requireLength(message, ML_KEM_MESSAGE_LENGTH, 'An ML-KEM-768 message');
  return withCryptoErrorSync('The ML-KEM-768 public key is not valid.', () => {
    const result = ml_kem768.encapsulate(publicKey, message);
    return { cipherText: Uint8Array.from(result.cipherText), sharedSecret: Uint8Array.from(result.sharedSecret) };
  });
}

/**
 * ML-KEM-768 decapsulation. A wrong secret key gives an unrelated secret rather than an error,
 * so callers learn of it only when the value sealed under the secret fails to open.
 */
export function mlKemDecapsulate(cipherText: Uint8Array, secretKey: Uint8Array): Bytes {
  requireLength(cipherText, ML_KEM_CIPHERTEXT_LENGTH, 'An ML-KEM-768 ciphertext');
  requireLength(secretKey, ML_KEM_SECRET_KEY_LENGTH, 'An ML-KEM-768 secret key');
  return withCryptoErrorSync('The ML-KEM-768 secret key is not valid.', () =>
    Uint8Array.from(ml_kem768.decapsulate(cipherText, secretKey)),
  );
}

// Layout of an ML-KEM-768 decapsulation key: dk_PKE ‖ ek ‖ SHA3-256(ek) ‖ z.
const EMBEDDED_PUBLIC_KEY_OFFSET = 1152;
const EMBEDDED_HASH_OFFSET = EMBEDDED_PUBLIC_KEY_OFFSET + ML_KEM_PUBLIC_KEY_LENGTH;

/**
 * The public keys that belong to two private keys, computed rather than taken from anyone's
 * word: X25519 by scalar multiplication, ML-KEM-768 from the copy inside the secret key, which
 * must match the hash stored beside it.
 */
export function publicKeysOfPrivateKeys(
  classicalPrivateKey: Uint8Array,
  pqSecretKey: Uint8Array,
): { classicalPublicKey: Bytes; pqPublicKey: Bytes } {
  requireLength(pqSecretKey, ML_KEM_SECRET_KEY_LENGTH, 'An ML-KEM-768 secret key');
  const pqPublicKey = pqSecretKey.slice(EMBEDDED_PUBLIC_KEY_OFFSET, EMBEDDED_HASH_OFFSET);
  const storedHash = pqSecretKey.subarray(EMBEDDED_HASH_OFFSET, EMBEDDED_HASH_OFFSET + 32);
  const hash = sha3_256(pqPublicKey);
  if (!hash.every((byte, i) => byte === storedHash[i])) {
    throw new CryptoError('The ML-KEM-768 secret key is damaged: its public key does not match its hash.');
  }
  return { classicalPublicKey: x25519PublicKey(classicalPrivateKey), pqPublicKey };
}

/** The account's two key pairs, X25519 and ML-KEM-768, from the platform's random source. */
export function generateHybridKeyPairs(): HybridKeyPairs {
  const classicalPrivate = randomBytes(X25519_KEY_LENGTH);
  return {
    classical: { publicKey: x25519PublicKey(classicalPrivate), privateKey: classicalPrivate },
    pq: mlKemKeyPairFromSeed(randomBytes(ML_KEM_SEED_LENGTH)),
  };
}
