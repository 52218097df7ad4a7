import { fromBase64, toBase64, utf8Decode, utf8Encode } from './encoding';
import { CryptoError } from './errors';
import { deriveTitleKey } from './passwordKeys';
import { aesGcmDecrypt, aesGcmEncrypt } from './sealedBox';

/** Seals a vault title or note under the account's title key, as Base64 text. */
export async function encryptTitle(text: string, masterKey: Uint8Array): Promise<string> {
  if (typeof text !== 'string') throw new CryptoError('Only text can be sealed as a title or note.');
  return toBase64(await aesGcmEncrypt(await deriveTitleKey(masterKey), utf8Encode(text)));
}

/** Opens a title or note sealed by `encryptTitle`. */
export async function decryptTitle(sealedBase64: string, masterKey: Uint8Array): Promise<string> {
  const box = fromBase64(sealedBase64);
  return utf8Decode(await aesGcmDecrypt(await deriveTitleKey(masterKey), box));
}
