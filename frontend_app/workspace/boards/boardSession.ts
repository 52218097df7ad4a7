import { ApiError } from '../../app/api/ApiError';
import type { SessionKeys } from '../../app/stores/authStore';
import { createDekEnvelope, decryptJson, decryptTitle, encryptJson, encryptTitle, fromBase64, openDekEnvelope, toBase64 } from '../../crypto';
import type { VaultStore } from '../../storage/VaultStore';
import type { VaultDetail } from '../../storage/records';
import { BOARD_LABEL } from '../vaults/vaultDrafts';
import { readLocalLabels } from '../vaults/vaultRows';
import { createBoardDocument, type BoardDocument } from './boardDocument';
import { readBoardDocument } from './readBoardDocument';

export const MISSING_CONTENT_NOTICE = 'Board content not found in storage — starting with empty board.';
export const NOT_A_BOARD_MESSAGE = 'This vault is a mind map, not an evidence board.';

export interface OpenedBoard {
  detail: VaultDetail;
  title: string;
  document: BoardDocument;
  /** Set when the stored content was missing and a new board was started in its place. */
  notice: string;
}

/** True for a vault marked as a board, by the service's labels or, for a local profile, by this browser's. */
export function isBoardVault(detail: VaultDetail, local: boolean): boolean {
  const labels = detail.vault_labels ?? (local ? readLocalLabels(localStorage, detail.id) : []);
  return labels.includes(BOARD_LABEL);
}

/**
 * A missing blob starts a new board: a 404, or the service's "storage error" when the record
 * names no stored blob. A "storage error" on a board that has content fails the load instead, so
 * that a passing fault never lets the next save store an empty board over the real one.
 */
function blobIsMissing(err: unknown, detail: VaultDetail): boolean {
  if (!(err instanceof ApiError)) return false;
  if (err.status === 404) return true;
  return err.status === 500 && err.message === 'storage error' && !detail.minio_version_id;
}

/** Opens a board: record, title, envelope, blob and document, read safely whatever it holds. */
export async function openBoard(store: VaultStore, id: string, keys: SessionKeys, local: boolean): Promise<OpenedBoard> {
  const detail = await store.getVault(id);
  if (!isBoardVault(detail, local)) throw new Error(NOT_A_BOARD_MESSAGE);
  const title = await decryptTitle(detail.title_encrypted, keys.masterKey);
  let blob: Uint8Array;
  try {
    blob = await store.downloadBlob(id);
  } catch (err) {
    if (!blobIsMissing(err, detail)) throw err;
    return { detail, title, document: createBoardDocument(title), notice: MISSING_CONTENT_NOTICE };
  }
  const dek = await openDekEnvelope(
    keys.classicalPrivKey,
    keys.pqPrivKey,
    fromBase64(detail.eph_classical_public),
    fromBase64(detail.eph_pq_ciphertext),
    fromBase64(detail.wrapped_dek),
  );
  try {
    return { detail, title, document: readBoardDocument(await decryptJson(blob, dek)), notice: '' };
  } finally {
    dek.fill(0);
  }
}

/** Seals the title and the board under a fresh data key: the record first, then the blob. */
export async function sealAndStoreBoard(store: VaultStore, id: string, keys: SessionKeys, document: BoardDocument, title: string): Promise<void> {
  const [titleEncrypted, envelope] = await Promise.all([encryptTitle(title, keys.masterKey), createDekEnvelope(keys.classicalPubKey, keys.pqPubKey)]);
  let sealed: Uint8Array;
  try {
    sealed = await encryptJson(document, envelope.dek);
  } finally {
    envelope.dek.fill(0);
  }
  await store.updateVault(id, {
    title_encrypted: titleEncrypted,
    eph_classical_public: toBase64(envelope.ephClassicalPublic),
    eph_pq_ciphertext: toBase64(envelope.ephPqCiphertext),
    wrapped_dek: toBase64(envelope.wrappedDek),
  });
  await store.uploadBlob(id, sealed);
}
