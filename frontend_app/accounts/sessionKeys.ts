import { aesGcmDecrypt, fromBase64, importMasterKey, publicKeysOfPrivateKeys } from '../crypto';
import type { SessionKeys } from '../app/stores/authStore';
import type { SealedAccountKeys } from './authApi';

export const PUBLIC_KEYS_MISMATCH =
  "The service sent public keys that do not match this account's keys; they were not used.";

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

/**
 * Opens both private keys under the master key and checks the public keys the service named
 * against those the private keys imply: a service that swaps them would otherwise have every
 * later save sealed for someone else.
 */
export async function openSessionKeys(masterKey: Uint8Array, sealed: SealedAccountKeys): Promise<SessionKeys> {
  const handle = await importMasterKey(masterKey);
  const classicalPrivKey = await aesGcmDecrypt(handle, fromBase64(sealed.classical_priv_encrypted));
  const pqPrivKey = await aesGcmDecrypt(handle, fromBase64(sealed.pq_priv_encrypted));
  const computed = publicKeysOfPrivateKeys(classicalPrivKey, pqPrivKey);
  if (
    !sameBytes(computed.classicalPublicKey, fromBase64(sealed.classical_public_key)) ||
    !sameBytes(computed.pqPublicKey, fromBase64(sealed.pq_public_key))
  ) {
    throw new Error(PUBLIC_KEYS_MISMATCH);
  }
  return {
    masterKey,
    classicalPrivKey,
    classicalPubKey: computed.classicalPublicKey,
    pqPrivKey,
    pqPubKey: computed.pqPublicKey,
  };
}
