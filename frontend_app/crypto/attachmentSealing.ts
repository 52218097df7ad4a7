import { sha256Hex } from './digest';
import { fromBase64, randomBytes, toBase64, type Bytes } from './encoding';
import { CryptoError, requireLength } from './errors';
import { deriveAttachmentWrapKey, importMasterKey } from './passwordKeys';
import {
  aesGcmDecrypt,
  aesGcmEncrypt,
  joinSealedBox,
  openWithRawKey,
  sealPartsWithRawKey,
  SEALED_BOX_OVERHEAD,
  type SealedBoxParts,
} from './sealedBox';

export const ATTACHMENT_FORMAT = 'quillmoss-attachment-v1';
export const ATTACHMENT_KEY_WRAP = 'hkdf-attachment-v1';
const FILE_KEY_LENGTH = 32;

export const MISSING_ATTACHMENT_META_MESSAGE = 'Attachment is missing owner-side encryption metadata';
export const UNSEALED_FILE_MESSAGE = 'This file is not end-to-end encrypted and was not opened.';

/** The sealing members of an attachment's `encryption_meta`; the workspace adds plain members of its own. */
export interface AttachmentEncryptionMeta {
  format: typeof ATTACHMENT_FORMAT;
  algorithm: 'aes-256-gcm';
  wrapped_key_b64: string;
  key_wrap: typeof ATTACHMENT_KEY_WRAP;
}

export interface SealedFile {
  ciphertext: Bytes;
  encryptionMeta: AttachmentEncryptionMeta;
}

export interface SealedAttachment extends SealedFile {
  checksumSha256: string;
}

/** A file being sealed: what the service is told about it is known before its bytes are sealed. */
export interface AttachmentSealing {
  encryptionMeta: AttachmentEncryptionMeta;
  /** The length the sealed bytes will have. */
  sealedSize: number;
  /** The sealed bytes in two pieces: an upload sends them as they are, without joining them first. */
  ciphertext: Promise<SealedBoxParts>;
}

/**
 * Starts sealing a file under a key of its own, that key wrapped under the account's
 * attachment-wrap key. Answers once the key is wrapped, with the sealing still running, so the
 * file can be registered meanwhile.
 */
export async function startAttachmentSealing(plain: Uint8Array, masterKey: Uint8Array): Promise<AttachmentSealing> {
  const fileKey = randomBytes(FILE_KEY_LENGTH);
  let wrappedKey: Bytes;
  try {
    wrappedKey = await aesGcmEncrypt(await deriveAttachmentWrapKey(masterKey), fileKey);
  } catch (error) {
    fileKey.fill(0);
    throw error;
  }
  const ciphertext = sealPartsWithRawKey(fileKey, plain).finally(() => fileKey.fill(0));
  return {
    encryptionMeta: {
      format: ATTACHMENT_FORMAT,
      algorithm: 'aes-256-gcm',
      wrapped_key_b64: toBase64(wrappedKey),
      key_wrap: ATTACHMENT_KEY_WRAP,
    },
    sealedSize: plain.length + SEALED_BOX_OVERHEAD,
    ciphertext,
  };
}

/**
 * Seals a file under a key of its own, and that key under the account's attachment-wrap key,
 * leaving the checksum to the caller (an upload computes it while the bytes travel).
 */
export async function sealAttachment(plain: Uint8Array, masterKey: Uint8Array): Promise<SealedFile> {
  const sealing = await startAttachmentSealing(plain, masterKey);
  return { ciphertext: joinSealedBox(await sealing.ciphertext), encryptionMeta: sealing.encryptionMeta };
}

/** Seals a file as `sealAttachment` does, with the SHA-256 of the sealed bytes. */
export async function encryptAttachment(plain: Uint8Array, masterKey: Uint8Array): Promise<SealedAttachment> {
  const sealed = await sealAttachment(plain, masterKey);
  return { ...sealed, checksumSha256: await sha256Hex(sealed.ciphertext) };
}

/**
 * Refuses a vault file that the service calls unsealed or that carries another format, so
 * bytes someone else chose are never shown as the owner's file.
 */
export function requireSealedVaultFile(file: { encrypted?: unknown; encryption_meta?: unknown }): void {
  const meta = file.encryption_meta as { format?: unknown } | null | undefined;
  if (file.encrypted !== true || typeof meta !== 'object' || meta === null || meta.format !== ATTACHMENT_FORMAT) {
    throw new CryptoError(UNSEALED_FILE_MESSAGE);
  }
}

/**
 * Opens a vault file. Files sealed before the attachment-wrap key existed (any other
 * `key_wrap`) hold their key sealed directly under the master key, and still open.
 */
export async function decryptAttachment(box: Uint8Array, encryptionMeta: unknown, masterKey: Uint8Array): Promise<Bytes> {
  const meta = encryptionMeta as { format?: unknown; wrapped_key_b64?: unknown; key_wrap?: unknown } | null | undefined;
  if (typeof meta !== 'object' || meta === null || typeof meta.wrapped_key_b64 !== 'string' || meta.wrapped_key_b64 === '') {
    throw new CryptoError(MISSING_ATTACHMENT_META_MESSAGE);
  }
  if (meta.format !== ATTACHMENT_FORMAT) throw new CryptoError(UNSEALED_FILE_MESSAGE);
  const wrappedKey = fromBase64(meta.wrapped_key_b64);
  requireLength(wrappedKey, FILE_KEY_LENGTH + SEALED_BOX_OVERHEAD, 'A wrapped file key');
  const wrapKey =
    meta.key_wrap === ATTACHMENT_KEY_WRAP ? await deriveAttachmentWrapKey(masterKey) : await importMasterKey(masterKey);
  const fileKey = await aesGcmDecrypt(wrapKey, wrappedKey);
  try {
    return await openWithRawKey(fileKey, box);
  } finally {
    fileKey.fill(0);
  }
}
