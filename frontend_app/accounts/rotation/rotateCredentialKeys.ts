import {
  aesGcmDecrypt,
  aesGcmEncrypt,
  defaultArgon2Params,
  deriveAttachmentWrapKey,
  deriveAuthToken,
  deriveMasterKey,
  deriveTitleKey,
  fromBase64,
  importMasterKey,
  randomBytes,
  toBase64,
  type Argon2Params,
} from '../../crypto';

export const WRONG_CURRENT_PASSWORD = 'Current password is incorrect';
const ATTACHMENT_KEY_WRAP = 'hkdf-attachment-v1';
const NEW_SALT_BYTES = 32;

/** The key record to rotate; every other member (user name, public keys, dates) is carried over. */
export interface RotatableProfile {
  argon2_salt: string;
  argon2_params: Argon2Params;
  classical_priv_encrypted: string;
  pq_priv_encrypted: string;
  key_version?: number | null;
  [member: string]: unknown;
}

export interface SealedVaultTexts {
  id: string;
  title_encrypted: string;
  vault_note_encrypted?: string | null;
}

export interface RotatedVaultTexts {
  id: string;
  title_encrypted: string;
  /** Null when the vault had no note or an empty one. */
  vault_note_encrypted: string | null;
}

export interface WrappedFile {
  id: string;
  encryption_meta: Record<string, unknown>;
}

export interface CredentialRotation<P extends RotatableProfile> {
  newProfile: P;
  updatedVaults: RotatedVaultTexts[];
  updatedAttachments: { id: string; wrapped_key_b64: string }[];
  newMasterKey: Uint8Array;
  currentAuthToken: string;
  newAuthToken: string;
}

async function openPrivateKeys(masterKey: Uint8Array, profile: RotatableProfile) {
  try {
    const handle = await importMasterKey(masterKey);
    return {
      classical: await aesGcmDecrypt(handle, fromBase64(profile.classical_priv_encrypted)),
      pq: await aesGcmDecrypt(handle, fromBase64(profile.pq_priv_encrypted)),
    };
  } catch (error) {
    throw new Error(WRONG_CURRENT_PASSWORD, { cause: error });
  }
}

async function reseal(openKey: CryptoKey, sealKey: CryptoKey, sealedBase64: string): Promise<string> {
  return toBase64(await aesGcmEncrypt(sealKey, await aesGcmDecrypt(openKey, fromBase64(sealedBase64))));
}

/** Runs `step`, replacing any failure by `message` (the cause kept). */
async function failingWith<T>(message: string, step: () => Promise<T>): Promise<T> {
  try {
    return await step();
  } catch (error) {
    throw new Error(message, { cause: error });
  }
}

/**
 * Re-seals everything that hangs on the password: the two private keys (master key), every vault
 * title and note (title key) and the key of every attached file (attachment-wrap key). Nothing
 * is sent; the first failure fails the whole rotation. Vault contents and the key pairs stay.
 */
export async function rotateCredentialKeys<P extends RotatableProfile>(
  currentPassword: string,
  newPassword: string,
  profile: P,
  vaults: readonly SealedVaultTexts[],
  attachments: readonly WrappedFile[] = [],
): Promise<CredentialRotation<P>> {
  let oldMasterKey: Uint8Array;
  try {
    oldMasterKey = await deriveMasterKey(currentPassword, profile.argon2_salt, profile.argon2_params);
  } catch (error) {
    throw new Error(WRONG_CURRENT_PASSWORD, { cause: error });
  }
  const privateKeys = await openPrivateKeys(oldMasterKey, profile);

  const newSalt = toBase64(randomBytes(NEW_SALT_BYTES));
  const newParams: Argon2Params = { ...defaultArgon2Params };
  const newMasterKey = await deriveMasterKey(newPassword, newSalt, newParams);
  const newHandle = await importMasterKey(newMasterKey);
  const newClassical = toBase64(await aesGcmEncrypt(newHandle, privateKeys.classical));
  const newPq = toBase64(await aesGcmEncrypt(newHandle, privateKeys.pq));
  privateKeys.classical.fill(0);
  privateKeys.pq.fill(0);

  const [oldTitleKey, newTitleKey] = await Promise.all([deriveTitleKey(oldMasterKey), deriveTitleKey(newMasterKey)]);
  const updatedVaults = await Promise.all(
    vaults.map(async (vault): Promise<RotatedVaultTexts> => {
      const title = await failingWith(`Failed to re-encrypt title for vault ${vault.id}`, () =>
        reseal(oldTitleKey, newTitleKey, vault.title_encrypted),
      );
      const note = vault.vault_note_encrypted;
      const newNote =
        typeof note === 'string' && note !== ''
          ? await failingWith(`Failed to re-encrypt note for vault ${vault.id}`, () => reseal(oldTitleKey, newTitleKey, note))
          : null;
      return { id: vault.id, title_encrypted: title, vault_note_encrypted: newNote };
    }),
  );

  const [oldWrapKey, oldHandle, newWrapKey] = await Promise.all([
    deriveAttachmentWrapKey(oldMasterKey),
    importMasterKey(oldMasterKey),
    deriveAttachmentWrapKey(newMasterKey),
  ]);
  const updatedAttachments = await Promise.all(
    attachments.map(async (file) => {
      const wrapped = file.encryption_meta?.wrapped_key_b64;
      if (typeof wrapped !== 'string' || wrapped === '') {
        throw new Error(`Attachment ${file.id} has no wrapped key to rotate`);
      }
      // Files sealed before the attachment-wrap key existed hold their key under the master key.
      const openKey = file.encryption_meta.key_wrap === ATTACHMENT_KEY_WRAP ? oldWrapKey : oldHandle;
      const fileKey = await failingWith(`Failed to unwrap the file key for attachment ${file.id}`, () =>
        aesGcmDecrypt(openKey, fromBase64(wrapped)),
      );
      try {
        return { id: file.id, wrapped_key_b64: toBase64(await aesGcmEncrypt(newWrapKey, fileKey)) };
      } finally {
        fileKey.fill(0);
      }
    }),
  );

  const [currentAuthToken, newAuthToken] = await Promise.all([deriveAuthToken(oldMasterKey), deriveAuthToken(newMasterKey)]);
  const newProfile: P = {
    ...profile,
    argon2_salt: newSalt,
    argon2_params: newParams,
    classical_priv_encrypted: newClassical,
    pq_priv_encrypted: newPq,
    key_version: (profile.key_version ?? 1) + 1,
  };
  return { newProfile, updatedVaults, updatedAttachments, newMasterKey, currentAuthToken, newAuthToken };
}
