// The page's vault cryptography. Every failure is a CryptoError whose message a page can show
// (pages usually put their own words on a failed open). Raw key bytes are kept only where the
// session must hold them (master key, private keys, a save's data key); every other key is a
// non-extractable Web Crypto handle, the share key included. `decryptTree` also says whether
// the stored plaintext was a map, so that a default document is never saved over other content.
export { CryptoError } from './errors';
export { concatBytes, fromBase64, randomBytes, toBase64, toHex, type Bytes } from './encoding';
export { aesGcmDecrypt, aesGcmEncrypt, importAesKey, joinSealedBox, SEALED_BOX_OVERHEAD, sealedBoxContentLength, type SealedBoxParts } from './sealedBox';
export { ACCOUNT_SETTINGS_REFUSED, SHARE_SETTINGS_REFUSED } from './argon2Window';
export {
  defaultArgon2Params,
  deriveAttachmentWrapKey,
  deriveAuthToken,
  deriveMasterKey,
  deriveTitleKey,
  importMasterKey,
  type Argon2Params,
} from './passwordKeys';
export { generateHybridKeyPairs, publicKeysOfPrivateKeys, type HybridKeyPairs } from './hybridKeys';
export {
  createDekEnvelope,
  openDekEnvelope,
  wrapDekForRecipient,
  type DekEnvelope,
  type NewDekEnvelope,
} from './dekEnvelope';
export { decryptTitle, encryptTitle } from './titleSealing';
export { decryptJson, decryptTree, encryptJson, encryptTree } from './jsonSealing';
export {
  decryptAttachment,
  encryptAttachment,
  MISSING_ATTACHMENT_META_MESSAGE,
  requireSealedVaultFile,
  sealAttachment,
  startAttachmentSealing,
  UNSEALED_FILE_MESSAGE,
  type AttachmentEncryptionMeta,
  type AttachmentSealing,
  type SealedAttachment,
  type SealedFile,
} from './attachmentSealing';
export {
  decryptShareFile,
  decryptSharePayload,
  deriveShareKey,
  encryptShareFile,
  encryptSharePayload,
  minSharePassphraseLength,
  MISSING_SHARE_SALT_MESSAGE,
  type ShareEncryptionMeta,
  type ShareKdfParams,
} from './shareSealing';
export { generateSharePassphrase } from './sharePassphrase';
export { sha256Hex } from './digest';
export { downloadUrl, uploadPresigned } from './presignedTransfer';
