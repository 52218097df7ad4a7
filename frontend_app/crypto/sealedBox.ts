import { asBufferView, randomBytes, type Bytes } from './encoding';
import { CryptoError, requireLength } from './errors';

const SEALED_BOX_IV_LENGTH = 12;
const SEALED_BOX_TAG_LENGTH = 16;
/** A sealed box is always this much longer than its plaintext. */
export const SEALED_BOX_OVERHEAD = SEALED_BOX_IV_LENGTH + SEALED_BOX_TAG_LENGTH;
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

/** Seals plaintext as IV ‖ ciphertext ‖ tag, with a fresh random IV for every box. */
export async function aesGcmEncrypt(key: CryptoKey, plaintext: Uint8Array): Promise<Bytes> {
  const iv = randomBytes(SEALED_BOX_IV_LENGTH);
  let sealed: ArrayBuffer;
  try {
    sealed = await crypto.subtle.encrypt({ name: 'AES-GCM', iv, tagLength: 128 }, key, asBufferView(plaintext));
  } catch (error) {
    throw new CryptoError('The data could not be sealed.', { cause: error });
  }
  const box = new Uint8Array(SEALED_BOX_IV_LENGTH + sealed.byteLength);
  box.set(iv, 0);
  box.set(new Uint8Array(sealed), SEALED_BOX_IV_LENGTH);
  return box;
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

/** Opens under raw key bytes, importing a handle for this one operation. */
export async function openWithRawKey(rawKey: Uint8Array, box: Uint8Array): Promise<Bytes> {
  return aesGcmDecrypt(await importAesKey(rawKey), box);
}
