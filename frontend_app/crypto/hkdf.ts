import { asBufferView, utf8Encode, type Bytes } from './encoding';
import { CryptoError } from './errors';

// No salt: RFC 5869 then uses a block of zero bytes, which an empty salt gives as well.
const NO_SALT = new Uint8Array(0);

async function importHkdfInput(inputKey: Uint8Array): Promise<CryptoKey> {
  return crypto.subtle.importKey('raw', asBufferView(inputKey), 'HKDF', false, ['deriveBits', 'deriveKey']);
}

function hkdfParams(label: string): HkdfParams {
  return { name: 'HKDF', hash: 'SHA-256', salt: NO_SALT, info: utf8Encode(label) };
}

/** HKDF-SHA256 without salt, returning `length` bytes of output keying material. */
export async function hkdfSha256(inputKey: Uint8Array, label: string, length = 32): Promise<Bytes> {
  try {
    const bits = await crypto.subtle.deriveBits(hkdfParams(label), await importHkdfInput(inputKey), length * 8);
    return new Uint8Array(bits);
  } catch (error) {
    throw new CryptoError('A key could not be derived.', { cause: error });
  }
}

/**
 * HKDF-SHA256 without salt straight into a non-extractable AES-256-GCM key, so the
 * derived bytes never exist outside Web Crypto.
 */
export async function hkdfSha256AesKey(inputKey: Uint8Array, label: string): Promise<CryptoKey> {
  try {
    return await crypto.subtle.deriveKey(
      hkdfParams(label),
      await importHkdfInput(inputKey),
      { name: 'AES-GCM', length: 256 },
      false,
      ['encrypt', 'decrypt'],
    );
  } catch (error) {
    throw new CryptoError('A key could not be derived.', { cause: error });
  }
}
