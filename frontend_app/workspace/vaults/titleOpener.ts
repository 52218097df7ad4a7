import { aesGcmDecrypt, deriveTitleKey, fromBase64 } from '../../crypto';

/**
 * Opens many sealed titles and notes (as `decryptTitle` does) under one derivation of the
 * title key: a list of a thousand vaults would otherwise derive it two thousand times.
 */
export async function titleOpener(masterKey: Uint8Array): Promise<(sealedBase64: string) => Promise<string>> {
  const key = await deriveTitleKey(masterKey);
  const decoder = new TextDecoder('utf-8');
  return async (sealedBase64) => decoder.decode(await aesGcmDecrypt(key, fromBase64(sealedBase64)));
}
