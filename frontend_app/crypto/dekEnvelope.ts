import { concatBytes, randomBytes, type Bytes } from './encoding';
import { requireLength } from './errors';
import { hkdfSha256AesKey } from './hkdf';
import {
  mlKemDecapsulate,
  mlKemEncapsulate,
  x25519PublicKey,
  x25519SharedSecret,
  X25519_KEY_LENGTH,
} from './hybridKeys';
import { aesGcmDecrypt, aesGcmEncrypt, SEALED_BOX_OVERHEAD } from './sealedBox';

export const DEK_LENGTH = 32;
const WRAPPED_DEK_LENGTH = DEK_LENGTH + SEALED_BOX_OVERHEAD;

// Protocol constant: every stored envelope depends on exactly these bytes.
const KEK_LABEL = 'quill-moss-dek-v1';

/** A data key wrapped for one recipient's X25519 and ML-KEM-768 public keys. */
export interface DekEnvelope {
  ephClassicalPublic: Bytes;
  ephPqCiphertext: Bytes;
  wrappedDek: Bytes;
}

/** The envelope of a freshly drawn data key, with the key itself for the caller's sealing. */
export interface NewDekEnvelope extends DekEnvelope {
  dek: Bytes;
}

// The key-wrapping key holds as long as either agreement does: both secrets go into one HKDF.
async function deriveKeyWrappingKey(classicalSecret: Uint8Array, pqSecret: Uint8Array): Promise<CryptoKey> {
  const combined = concatBytes(classicalSecret, pqSecret);
  try {
    return await hkdfSha256AesKey(combined, KEK_LABEL);
  } finally {
    combined.fill(0);
  }
}

/** Wraps a data key the caller already holds for one more recipient. */
export async function wrapDekForRecipient(
  dek: Uint8Array,
  classicalPublicKey: Uint8Array,
  pqPublicKey: Uint8Array,
): Promise<DekEnvelope> {
  requireLength(dek, DEK_LENGTH, 'A data key');
  const ephemeralPrivate = randomBytes(X25519_KEY_LENGTH);
  const classicalSecret = x25519SharedSecret(ephemeralPrivate, classicalPublicKey);
  const { cipherText, sharedSecret } = mlKemEncapsulate(pqPublicKey);
  const kek = await deriveKeyWrappingKey(classicalSecret, sharedSecret);
  const envelope = {
    ephClassicalPublic: x25519PublicKey(ephemeralPrivate),
    ephPqCiphertext: cipherText,
    wrappedDek: await aesGcmEncrypt(kek, dek),
  };
  ephemeralPrivate.fill(0);
  classicalSecret.fill(0);
  sharedSecret.fill(0);
  return envelope;
}

/** A fresh random data key wrapped for one recipient; every save makes a new one. */
export async function createDekEnvelope(classicalPublicKey: Uint8Array, pqPublicKey: Uint8Array): Promise<NewDekEnvelope> {
  const dek = randomBytes(DEK_LENGTH);
  return { ...(await wrapDekForRecipient(dek, classicalPublicKey, pqPublicKey)), dek };
}

/**
 * Recovers the data key. A wrong key pair, a changed part or parts of different envelopes all
 * fail when the wrapped key is opened.
 */
export async function openDekEnvelope(
  classicalPrivateKey: Uint8Array,
  pqSecretKey: Uint8Array,
  ephClassicalPublic: Uint8Array,
  ephPqCiphertext: Uint8Array,
  wrappedDek: Uint8Array,
): Promise<Bytes> {
  requireLength(wrappedDek, WRAPPED_DEK_LENGTH, 'A wrapped data key');
  const classicalSecret = x25519SharedSecret(classicalPrivateKey, ephClassicalPublic);
  const pqSecret = mlKemDecapsulate(ephPqCiphertext, pqSecretKey);
  const kek = await deriveKeyWrappingKey(classicalSecret, pqSecret);
  classicalSecret.fill(0);
  pqSecret.fill(0);
  return aesGcmDecrypt(kek, wrappedDek);
}
