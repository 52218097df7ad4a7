import { CryptoError, createDekEnvelope, decryptTitle, decryptTree, encryptTitle, encryptTree, fromBase64, openDekEnvelope, toBase64 } from '../../../crypto';
import type { SessionKeys } from '../../../app/stores/authStore';
import type { VaultStore } from '../../../storage/VaultStore';
import type { VaultDetail, VaultEnvelope, VersionRecord } from '../../../storage/records';
import type { MapDocument } from '../../document';

/** The service calls that reach stored versions; absent in local mode. */
export interface VersionSource {
  listVersions(id: string): Promise<VersionRecord[]>;
  downloadBlob(id: string, versionId?: string | null): Promise<Uint8Array>;
}

export interface OpenedVault {
  detail: VaultDetail;
  title: string;
  document: MapDocument;
  /** False when the stored plaintext was not a map: it is shown as the default map but never saved over. */
  isMap: boolean;
}

export const NOT_A_MAP_MESSAGE = 'This vault does not hold a map, so it is not saved.';

function hasEnvelope(entry: Partial<VaultEnvelope> | undefined): entry is VaultEnvelope {
  return !!entry?.eph_classical_public && !!entry.eph_pq_ciphertext && !!entry.wrapped_dek;
}

async function openEnvelope(envelope: VaultEnvelope, keys: SessionKeys): Promise<Uint8Array> {
  return openDekEnvelope(
    keys.classicalPrivKey,
    keys.pqPrivKey,
    fromBase64(envelope.eph_classical_public),
    fromBase64(envelope.eph_pq_ciphertext),
    fromBase64(envelope.wrapped_dek),
  );
}

async function openBlob(blob: Uint8Array, envelope: VaultEnvelope, keys: SessionKeys) {
  const dek = await openEnvelope(envelope, keys);
  try {
    return await decryptTree(blob, dek);
  } finally {
    dek.fill(0);
  }
}

/**
 * Opens a vault: record, title, envelope (a stored version's own when one is asked for), blob and
 * document. A record whose envelope does not open the current blob gets one more try with the
 * latest stored version's envelope, for services that keep the two apart.
 */
export async function openVault(
  store: VaultStore,
  versions: VersionSource | null,
  id: string,
  keys: SessionKeys,
  versionId: string | null,
): Promise<OpenedVault> {
  const detail = await store.getVault(id);
  const title = await decryptTitle(detail.title_encrypted, keys.masterKey);
  let envelope: VaultEnvelope = detail;
  const wantsVersion = versions !== null && !!versionId;
  if (wantsVersion && versionId !== detail.minio_version_id) {
    const entry = (await versions.listVersions(id)).find((v) => v.version_id === versionId);
    if (hasEnvelope(entry)) envelope = entry;
  }
  const blob = wantsVersion ? await versions.downloadBlob(id, versionId) : await store.downloadBlob(id);
  try {
    return { detail, title, ...(await openBlob(blob, envelope, keys)) };
  } catch (err) {
    if (!(err instanceof CryptoError) || versions === null || envelope !== detail) throw err;
    const latest = (await versions.listVersions(id)).find((v) => v.is_latest);
    if (!hasEnvelope(latest) || sameEnvelope(latest, detail)) throw err;
    return { detail, title, ...(await openBlob(blob, latest, keys)) };
  }
}

function sameEnvelope(a: VaultEnvelope, b: VaultEnvelope): boolean {
  return a.wrapped_dek === b.wrapped_dek && a.eph_classical_public === b.eph_classical_public;
}

/** Opens one stored version's blob under that version's own envelope. */
export async function openStoredVersion(versions: VersionSource, id: string, version: VersionRecord, keys: SessionKeys) {
  if (!hasEnvelope(version)) throw new Error('Cannot restore — encryption data unavailable for this version');
  const blob = await versions.downloadBlob(id, version.version_id);
  return openBlob(blob, version, keys);
}

export interface SavedVault {
  /** The record read back after the blob; null when that read failed (the save still stands). */
  detail: VaultDetail | null;
}

/**
 * Seals and stores a document under a fresh data key: the record (title and envelope) first,
 * then the blob, then the record is read back. The service pairs a written envelope with the
 * next blob, so a failed upload leaves the old blob under its old envelope: the vault still opens.
 */
export async function sealAndStoreVault(
  store: VaultStore,
  id: string,
  keys: SessionKeys,
  document: MapDocument,
  title: string,
): Promise<SavedVault> {
  const [titleEncrypted, envelope] = await Promise.all([
    encryptTitle(title, keys.masterKey),
    createDekEnvelope(keys.classicalPubKey, keys.pqPubKey),
  ]);
  // The record goes out while the document is sealed; the blob only follows once the record is stored.
  const sealing = encryptTree(document, envelope.dek).finally(() => envelope.dek.fill(0));
  const recordStored = store.updateVault(id, {
    title_encrypted: titleEncrypted,
    eph_classical_public: toBase64(envelope.ephClassicalPublic),
    eph_pq_ciphertext: toBase64(envelope.ephPqCiphertext),
    wrapped_dek: toBase64(envelope.wrappedDek),
  });
  const [blob] = await Promise.all([sealing, recordStored]);
  await store.uploadBlob(id, blob);
  try {
    return { detail: await store.getVault(id) };
  } catch {
    return { detail: null };
  }
}

/** The message a failed step shows: the failure's own text, except for sealed values that did not open. */
export function failureMessage(err: unknown, fallback: string): string {
  if (err instanceof CryptoError) return fallback;
  if (err instanceof Error && err.message) return err.message;
  if (typeof err === 'string' && err) return err;
  return fallback;
}
