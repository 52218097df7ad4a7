import type { SessionKeys } from '../app/stores/authStore';
import { fromBase64, randomBytes, toBase64, utf8Decode, utf8Encode, type Bytes } from '../crypto/encoding';
import { DEK_LENGTH, openDekEnvelope, wrapDekForRecipient, type DekEnvelope } from '../crypto/dekEnvelope';
import { aesGcmDecrypt, aesGcmEncrypt, importAesKey } from '../crypto/sealedBox';
import type { ThreadKeyEnvelope } from './messagesApi';

export const UNOPENED_MESSAGE = 'Unable to decrypt this message';

export interface PublicKeyPair {
  classical: Uint8Array;
  pq: Uint8Array;
}

function toThreadEnvelope(envelope: DekEnvelope): ThreadKeyEnvelope {
  return {
    wrapped_dek: toBase64(envelope.wrappedDek),
    eph_classical: toBase64(envelope.ephClassicalPublic),
    eph_pq: toBase64(envelope.ephPqCiphertext),
  };
}

/** A fresh thread key wrapped at once for the user and for the support team. */
export async function createThreadKeys(
  user: PublicKeyPair,
  support: PublicKeyPair,
): Promise<{ key: Bytes; userEnvelope: ThreadKeyEnvelope; adminEnvelope: ThreadKeyEnvelope }> {
  const key = randomBytes(DEK_LENGTH);
  const [userEnvelope, adminEnvelope] = await Promise.all([
    wrapDekForRecipient(key, user.classical, user.pq),
    wrapDekForRecipient(key, support.classical, support.pq),
  ]);
  return { key, userEnvelope: toThreadEnvelope(userEnvelope), adminEnvelope: toThreadEnvelope(adminEnvelope) };
}

/** Opens a thread key with the session's private keys; throws when the envelope is not ours or damaged. */
export function openThreadKey(keys: Pick<SessionKeys, 'classicalPrivKey' | 'pqPrivKey'>, envelope: ThreadKeyEnvelope): Promise<Bytes> {
  return openDekEnvelope(
    keys.classicalPrivKey,
    keys.pqPrivKey,
    fromBase64(envelope.eph_classical),
    fromBase64(envelope.eph_pq),
    fromBase64(envelope.wrapped_dek),
  );
}

export async function sealMessageText(threadKey: Uint8Array, text: string): Promise<string> {
  return toBase64(await aesGcmEncrypt(await importAesKey(threadKey), utf8Encode(text)));
}

/** The opened text; an absent sealed text is empty, and anything that fails to open is the fallback. */
export async function openMessageText(
  threadKey: Uint8Array,
  sealed: string | null | undefined,
  fallback = UNOPENED_MESSAGE,
): Promise<string> {
  if (!sealed) return '';
  try {
    return utf8Decode(await aesGcmDecrypt(await importAesKey(threadKey), fromBase64(sealed)));
  } catch {
    return fallback;
  }
}
