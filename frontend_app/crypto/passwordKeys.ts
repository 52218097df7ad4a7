import { runArgon2id } from './argon2';
import { requireAllowedArgon2Settings } from './argon2Window';
import { fromBase64, toHex, type Bytes } from './encoding';
import { CryptoError, requireLength } from './errors';
import { hkdfSha256, hkdfSha256AesKey } from './hkdf';
import { importAesKey } from './sealedBox';

/** Argon2id settings as account records and local profiles store them. */
export interface Argon2Params {
  /** Memory in KiB. */
  m_cost: number;
  /** Passes. */
  t_cost: number;
  /** Lanes. */
  p_cost: number;
}

export const defaultArgon2Params: Readonly<Argon2Params> = Object.freeze({ m_cost: 65536, t_cost: 3, p_cost: 4 });

export const MASTER_KEY_LENGTH = 32;

// Protocol constants: stored titles, notes, wrapped file keys and the service's token check
// all depend on exactly these bytes.
const AUTH_TOKEN_LABEL = 'quill-moss-auth-v1';
const TITLE_KEY_LABEL = 'quill-moss-title-v1';
const ATTACHMENT_WRAP_LABEL = 'quill-moss-attachment-wrap-v1';

/**
 * The account's master key: Argon2id over the password with the account's salt (Base64) and
 * settings. Settings from a record are checked against the allowed window first.
 */
export async function deriveMasterKey(
  password: string,
  saltBase64: string,
  params: Argon2Params = defaultArgon2Params,
): Promise<Bytes> {
  const salt = fromBase64(saltBase64);
  if (params === null || typeof params !== 'object') {
    throw new CryptoError('The key settings are missing or malformed.');
  }
  const cost = { memoryKib: params.m_cost, passes: params.t_cost, lanes: params.p_cost };
  requireAllowedArgon2Settings(cost, salt.length, 'account');
  return runArgon2id(password, salt, cost);
}

/** The token that proves the password to the service: 64 lower-case hex characters. */
export async function deriveAuthToken(masterKey: Uint8Array): Promise<string> {
  requireLength(masterKey, MASTER_KEY_LENGTH, 'The master key');
  return toHex(await hkdfSha256(masterKey, AUTH_TOKEN_LABEL));
}

/** The key that seals vault titles and vault notes. */
export async function deriveTitleKey(masterKey: Uint8Array): Promise<CryptoKey> {
  requireLength(masterKey, MASTER_KEY_LENGTH, 'The master key');
  return hkdfSha256AesKey(masterKey, TITLE_KEY_LABEL);
}

/** The key that seals the per-file key of every attachment. */
export async function deriveAttachmentWrapKey(masterKey: Uint8Array): Promise<CryptoKey> {
  requireLength(masterKey, MASTER_KEY_LENGTH, 'The master key');
  return hkdfSha256AesKey(masterKey, ATTACHMENT_WRAP_LABEL);
}

/** The master key itself as an AES key: seals the private keys and opens older file keys. */
export async function importMasterKey(masterKey: Uint8Array): Promise<CryptoKey> {
  requireLength(masterKey, MASTER_KEY_LENGTH, 'The master key');
  return importAesKey(masterKey);
}
