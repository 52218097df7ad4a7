import { runArgon2id } from './argon2';
import { requireAllowedArgon2Settings } from './argon2Window';
import { sha256Hex } from './digest';
import { fromBase64, randomBytes, toBase64, utf8Decode, utf8EncodeLarge, type Bytes } from './encoding';
import { CryptoError } from './errors';
import { stringifyJson } from '../workspace/document';
import { aesGcmDecrypt, aesGcmEncrypt, importAesKey } from './sealedBox';

export const SHARE_FORMAT = 'quillmoss-share-v1';
const SHARE_SALT_LENGTH = 16;
export const MISSING_SHARE_SALT_MESSAGE = 'Share metadata is missing the passphrase salt';

/** Share export dialogs refuse passphrases shorter than this. */
export const minSharePassphraseLength = 12;

/** Argon2id settings of a share key, as the share's `encryption_meta` names them. */
export interface ShareKdfParams {
  memory_kib: number;
  iterations: number;
  parallelism: number;
}

export const defaultShareKdfParams: Readonly<ShareKdfParams> = Object.freeze({
  memory_kib: 65536,
  iterations: 3,
  parallelism: 1,
});

export interface ShareEncryptionMeta extends ShareKdfParams {
  format: typeof SHARE_FORMAT;
  algorithm: 'aes-256-gcm';
  kdf: 'argon2id';
  salt_b64: string;
}

/**
 * The share key: Argon2id over the passphrase, with no HKDF step. It is handed out as a
 * non-extractable key handle, since it only ever seals and opens the share's files.
 */
export async function deriveShareKey(
  passphrase: string,
  salt: Uint8Array,
  params: Partial<ShareKdfParams> = {},
): Promise<{ key: CryptoKey; params: ShareKdfParams }> {
  const settings: ShareKdfParams = {
    memory_kib: params.memory_kib ?? defaultShareKdfParams.memory_kib,
    iterations: params.iterations ?? defaultShareKdfParams.iterations,
    parallelism: params.parallelism ?? defaultShareKdfParams.parallelism,
  };
  const cost = { memoryKib: settings.memory_kib, passes: settings.iterations, lanes: settings.parallelism };
  requireAllowedArgon2Settings(cost, salt.length, 'share');
  const raw = await runArgon2id(passphrase, salt, cost);
  try {
    return { key: await importAesKey(raw), params: settings };
  } finally {
    raw.fill(0);
  }
}

/** Seals a share payload under a key derived from the passphrase with a fresh salt. */
export async function encryptSharePayload(
  payload: unknown,
  passphrase: string,
): Promise<{ ciphertext: Bytes; checksumSha256: string; encryptionMeta: ShareEncryptionMeta; shareKey: CryptoKey }> {
  const salt = randomBytes(SHARE_SALT_LENGTH);
  const { key, params } = await deriveShareKey(passphrase, salt);
  let text: string | undefined;
  try {
    text = stringifyJson(payload);
  } catch (error) {
    throw new CryptoError('The share could not be written as JSON.', { cause: error });
  }
  if (text === undefined) throw new CryptoError('The share could not be written as JSON.');
  const ciphertext = await aesGcmEncrypt(key, utf8EncodeLarge(text));
  return {
    ciphertext,
    checksumSha256: await sha256Hex(ciphertext),
    encryptionMeta: { format: SHARE_FORMAT, algorithm: 'aes-256-gcm', kdf: 'argon2id', salt_b64: toBase64(salt), ...params },
    shareKey: key,
  };
}

/** Seals one shared file directly under the share key. */
export async function encryptShareFile(
  plain: Uint8Array,
  shareKey: CryptoKey,
): Promise<{ ciphertext: Bytes; checksumSha256: string }> {
  const ciphertext = await aesGcmEncrypt(shareKey, plain);
  return { ciphertext, checksumSha256: await sha256Hex(ciphertext) };
}

/**
 * Opens a share with the recipient's passphrase. The settings in the meta come from outside
 * and are checked before any derivation; absent ones take the share defaults.
 */
export async function decryptSharePayload(
  box: Uint8Array,
  passphrase: string,
  encryptionMeta: unknown,
): Promise<{ payload: unknown; shareKey: CryptoKey }> {
  const meta = (typeof encryptionMeta === 'object' && encryptionMeta !== null ? encryptionMeta : {}) as Record<
    string,
    unknown
  >;
  if (meta.salt_b64 === undefined || meta.salt_b64 === null || meta.salt_b64 === '') {
    throw new CryptoError(MISSING_SHARE_SALT_MESSAGE);
  }
  if (typeof meta.salt_b64 !== 'string') throw new CryptoError('The share metadata holds a malformed passphrase salt.');
  const salt = fromBase64(meta.salt_b64);
  const { key } = await deriveShareKey(passphrase, salt, {
    memory_kib: meta.memory_kib as number | undefined,
    iterations: meta.iterations as number | undefined,
    parallelism: meta.parallelism as number | undefined,
  });
  const text = utf8Decode(await aesGcmDecrypt(key, box));
  try {
    return { payload: JSON.parse(text) as unknown, shareKey: key };
  } catch (error) {
    throw new CryptoError('The opened share is not valid JSON.', { cause: error });
  }
}

/** Opens one shared file with the key that opened its share. */
export async function decryptShareFile(box: Uint8Array, shareKey: CryptoKey): Promise<Bytes> {
  return aesGcmDecrypt(shareKey, box);
}
