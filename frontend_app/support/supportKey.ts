import { concatBytes, fromBase64, sha256Hex } from '../crypto';
import type { PublicKeyPair } from './threadKeys';
import type { SupportPublicKey } from './messagesApi';

export const SUPPORT_UNAVAILABLE = 'Support messaging is unavailable right now. Please try again later.';

/** Lower-hex SHA-256 of the X25519 key followed by the ML-KEM-768 key that this build trusts, if any. */
const pinnedFingerprint = ((import.meta.env.VITE_SUPPORT_KEY_FINGERPRINT as string | undefined) ?? '').trim().toLowerCase();

/**
 * The support team's keys as served, or null when they are missing, not configured, unreadable,
 * or (when this build pins a fingerprint) not the pinned ones.
 */
export async function trustedSupportKeys(
  served: SupportPublicKey,
  fingerprint: string = pinnedFingerprint,
): Promise<PublicKeyPair | null> {
  if (served.configured !== true || !served.classical_public_key || !served.pq_public_key) return null;
  let keys: PublicKeyPair;
  try {
    keys = { classical: fromBase64(served.classical_public_key), pq: fromBase64(served.pq_public_key) };
  } catch {
    return null;
  }
  if (fingerprint && (await sha256Hex(concatBytes(keys.classical, keys.pq))) !== fingerprint) return null;
  return keys;
}
