import {
  aesGcmEncrypt,
  defaultArgon2Params,
  deriveMasterKey,
  generateHybridKeyPairs,
  importMasterKey,
  randomBytes,
  toBase64,
  type Argon2Params,
} from '../../crypto';
import type { SessionKeys } from '../../app/stores/authStore';

/** The first seven fields of the account key record, as enrolment sends them. */
export interface EnrolmentKeyRecord {
  username: string;
  argon2_salt: string;
  argon2_params: Argon2Params;
  classical_public_key: string;
  pq_public_key: string;
  classical_priv_encrypted: string;
  pq_priv_encrypted: string;
}

const SALT_LENGTH = 16;
const MIN_USERNAME_LENGTH = 3;
const MIN_PASSPHRASE_LENGTH = 12;

/** The first thing wrong with the enrolment form, or null. */
export function enrolmentProblem(username: string, passphrase: string, confirmation: string): string | null {
  const name = username.trim();
  if (name.length < MIN_USERNAME_LENGTH) return 'Choose a username of at least 3 characters';
  if (!/^[A-Za-z0-9._-]+$/.test(name)) return 'Use letters, digits, dot, dash and underscore only';
  if (Array.from(passphrase).length < MIN_PASSPHRASE_LENGTH) return 'Use a passphrase of at least 12 characters';
  if (confirmation !== passphrase) return 'The two passphrases do not match';
  return null;
}

/**
 * New keys for a federated account: the master key from the vault passphrase and a fresh salt,
 * a new hybrid key pair, and both private keys sealed under the master key.
 */
export async function createEnrolmentKeys(
  username: string,
  passphrase: string,
): Promise<{ record: EnrolmentKeyRecord; sessionKeys: SessionKeys }> {
  const salt = toBase64(randomBytes(SALT_LENGTH));
  const argon2Params = { ...defaultArgon2Params };
  const masterKey = await deriveMasterKey(passphrase, salt, argon2Params);
  const pairs = generateHybridKeyPairs();
  const masterKeyHandle = await importMasterKey(masterKey);
  const classicalSealed = await aesGcmEncrypt(masterKeyHandle, pairs.classical.privateKey);
  const pqSealed = await aesGcmEncrypt(masterKeyHandle, pairs.pq.secretKey);
  return {
    record: {
      username,
      argon2_salt: salt,
      argon2_params: argon2Params,
      classical_public_key: toBase64(pairs.classical.publicKey),
      pq_public_key: toBase64(pairs.pq.publicKey),
      classical_priv_encrypted: toBase64(classicalSealed),
      pq_priv_encrypted: toBase64(pqSealed),
    },
    sessionKeys: {
      masterKey,
      classicalPrivKey: pairs.classical.privateKey,
      classicalPubKey: pairs.classical.publicKey,
      pqPrivKey: pairs.pq.secretKey,
      pqPubKey: pairs.pq.publicKey,
    },
  };
}
