import { asBufferView, randomBytes, type Bytes } from './encoding';
import { CryptoError, requireLength } from './errors';

const SEALED_BOX_IV_LENGTH = 12;
const SEALED_BOX_TAG_LENGTH = 16;
/** A sealed box is always this much longer than its plaintext. */
export const SEALED_BOX_OVERHEAD = SEALED_BOX_IV_LENGTH + SEALED_BOX_TAG_LENGTH;

/** How many bytes a sealed box of this length opens to: what a stored file's size means to its reader. */
export function sealedBoxContentLength(sealedLength: number): number {
  return Math.max(0, sealedLength - SEALED_BOX_OVERHEAD);
}
const AES_KEY_LENGTH = 32;

const OPEN_FAILED = 'The sealed data could not be opened: the key is wrong or the data was changed.';

/** Imports 32 raw bytes as a non-extractable AES-256-GCM key usable only to encrypt and decrypt. */
export async function importAesKey(raw: Uint8Array): Promise<CryptoKey> {
  requireLength(raw, AES_KEY_LENGTH, 'An AES key');
  try {
    return await crypto.subtle.importKey('raw', asBufferView(raw), { name: 'AES-GCM' }, false, ['encrypt', 'decrypt']);
  } catch (error) {
    throw new CryptoError('The AES key could not be imported.', { cause: error });
  }
}

/** A sealed box in the two pieces sealing makes: the IV, then ciphertext ‖ tag. */
export interface SealedBoxParts {
  iv: Bytes;
  sealed: Bytes;
}

/** Seals plaintext with a fresh random IV, leaving the box in its two pieces (no copy of the bytes). */
export async function aesGcmEncryptParts(key: CryptoKey, plaintext: Uint8Array): Promise<SealedBoxParts> {
  const iv = randomBytes(SEALED_BOX_IV_LENGTH);
  try {
    const sealed = await crypto.subtle.encrypt({ name: 'AES-GCM', iv, tagLength: 128 }, key, asBufferView(plaintext));
    return { iv, sealed: new Uint8Array(sealed) };
  } catch (error) {
    throw new CryptoError('The data could not be sealed.', { cause: error });
  }
}

/** The sealed box IV ‖ ciphertext ‖ tag as one byte string. */
export function joinSealedBox({ iv, sealed }: SealedBoxParts): Bytes {
  const box = new Uint8Array(iv.length + sealed.length);
  box.set(iv, 0);
  box.set(sealed, iv.length);
  return box;
}

/** Seals plaintext as IV ‖ ciphertext ‖ tag, with a fresh random IV for every box. */
export async function aesGcmEncrypt(key: CryptoKey, plaintext: Uint8Array): Promise<Bytes> {
  return joinSealedBox(await aesGcmEncryptParts(key, plaintext));
}

/** Opens a sealed box; fails on a wrong key, any changed byte, or a box too short to be one. */
export async function aesGcmDecrypt(key: CryptoKey, box: Uint8Array): Promise<Bytes> {
  if (!(box instanceof Uint8Array) || box.length < SEALED_BOX_OVERHEAD) {
    throw new CryptoError(`${OPEN_FAILED} (It is shorter than ${SEALED_BOX_OVERHEAD} bytes.)`);
  }
  const view = asBufferView(box);
  try {
    const plain = await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: view.subarray(0, SEALED_BOX_IV_LENGTH), tagLength: 128 },
      key,
      view.subarray(SEALED_BOX_IV_LENGTH),
    );
    return new Uint8Array(plain);
  } catch (error) {
    throw new CryptoError(OPEN_FAILED, { cause: error });
  }
}

/** Seals under raw key bytes, importing a handle for this one operation. */
export async function sealWithRawKey(rawKey: Uint8Array, plaintext: Uint8Array): Promise<Bytes> {
  return aesGcmEncrypt(await importAesKey(rawKey), plaintext);
}

/** As `sealWithRawKey`, leaving the box in its two pieces. */
export async function sealPartsWithRawKey(rawKey: Uint8Array, plaintext: Uint8Array): Promise<SealedBoxParts> {
  return aesGcmEncryptParts(await importAesKey(rawKey), plaintext);
}

/** Opens under raw key bytes, importing a handle for this one operation. */
export async function openWithRawKey(rawKey: Uint8Array, box: Uint8Array): Promise<Bytes> {
  return aesGcmDecrypt(await importAesKey(rawKey), box);
}
