import type { SessionKeys } from '../../app/stores/authStore';
import { createDekEnvelope, encryptJson, encryptTitle, encryptTree, toBase64 } from '../../crypto';
import type { VaultStore } from '../../storage/VaultStore';
import { BOARD_LABEL } from './vaultDrafts';
import { localLabelsKey } from './vaultRows';
import { createBoardDocument } from '../boards/boardDocument';
import { MAP_DOCUMENT_VERSION, ROOT_ID, type MapDocument } from '../document';

/** A new map: one root node titled with the vault's name. */
export function newMapDocument(name: string): MapDocument {
  return {
    version: MAP_DOCUMENT_VERSION,
    root: {
      id: ROOT_ID,
      text: name,
      notes: '',
      collapsed: false,
      color: null,
      checked: null,
      progress: null,
      startDate: null,
      endDate: null,
      icons: [],
      urls: [],
      children: [],
    },
  };
}

/**
 * Seals the title and the document under a fresh data key and stores them as a new vault: the
 * record, then the blob. Answers the new id. A failure after the record was made leaves the
 * vault in place; it shows in the next listing.
 */
export function storeNewMapVault(store: VaultStore, keys: SessionKeys, title: string, document: MapDocument): Promise<string> {
  return storeNewVault(store, keys, title, (dek) => encryptTree(document, dek));
}

/**
 * An imported map, stored whole or not at all: when its blob cannot be uploaded (a map too
 * large for the service, a dropped connection), the record just made is removed again and
 * the failure says what happened, so the list never keeps an empty vault from a failed import.
 */
export function storeImportedMapVault(store: VaultStore, keys: SessionKeys, title: string, document: MapDocument): Promise<string> {
  return storeNewVault(store, keys, title, (dek) => encryptTree(document, dek), removeAfterFailedUpload);
}

/**
 * A new evidence board vault, marked with the board label so that the list opens it as a board.
 * The desktop's own store keeps no labels: a local profile keeps them in this browser's storage.
 */
export async function storeNewBoardVault(store: VaultStore, keys: SessionKeys, title: string, local = false): Promise<string> {
  const id = await storeNewVault(store, keys, title, (dek) => encryptJson(createBoardDocument(title), dek));
  if (local) localStorage.setItem(localLabelsKey(id), JSON.stringify([BOARD_LABEL]));
  else await store.updateMeta(id, { vault_labels: [BOARD_LABEL] });
  return id;
}

/**
 * A new map vault whose document is known only once the vault exists (files copied into it
 * first): the record is made, `documentFor` answers the map for its id, and the map is sealed
 * under the record's data key and stored. A failure leaves the record in place.
 */
export async function storeNewVaultWith(
  store: VaultStore,
  keys: SessionKeys,
  title: string,
  documentFor: (id: string) => Promise<MapDocument>,
): Promise<string> {
  const titleEncrypted = await encryptTitle(title, keys.masterKey);
  const envelope = await createDekEnvelope(keys.classicalPubKey, keys.pqPubKey);
  try {
    const { id } = await store.createVault(envelopeRequest(titleEncrypted, envelope));
    const document = await documentFor(id);
    await store.uploadBlob(id, await encryptTree(document, envelope.dek));
    return id;
  } finally {
    envelope.dek.fill(0);
  }
}

function envelopeRequest(titleEncrypted: string, envelope: { ephClassicalPublic: Uint8Array; ephPqCiphertext: Uint8Array; wrappedDek: Uint8Array }) {
  return {
    title_encrypted: titleEncrypted,
    eph_classical_public: toBase64(envelope.ephClassicalPublic),
    eph_pq_ciphertext: toBase64(envelope.ephPqCiphertext),
    wrapped_dek: toBase64(envelope.wrappedDek),
  };
}

function messageOf(err: unknown): string {
  const message = err instanceof Error && err.message ? err.message : 'the upload failed';
  return message.replace(/\.$/, '');
}

async function removeAfterFailedUpload(store: VaultStore, id: string, err: unknown): Promise<never> {
  const why = `Could not store the imported map: ${messageOf(err)}.`;
  try {
    await store.deleteVault(id);
  } catch (removal) {
    throw new Error(`${why} Its empty vault could not be removed (${messageOf(removal)}); delete it from the list.`);
  }
  throw new Error(`${why} No vault was created.`);
}

async function storeNewVault(
  store: VaultStore,
  keys: SessionKeys,
  title: string,
  seal: (dek: Uint8Array) => Promise<Uint8Array>,
  onFailedUpload?: (store: VaultStore, id: string, err: unknown) => Promise<never>,
): Promise<string> {
  const titleEncrypted = await encryptTitle(title, keys.masterKey);
  const envelope = await createDekEnvelope(keys.classicalPubKey, keys.pqPubKey);
  let blob: Uint8Array;
  try {
    blob = await seal(envelope.dek);
  } finally {
    envelope.dek.fill(0);
  }
  const { id } = await store.createVault(envelopeRequest(titleEncrypted, envelope));
  try {
    await store.uploadBlob(id, blob);
  } catch (err) {
    if (onFailedUpload) await onFailedUpload(store, id, err);
    throw err;
  }
  return id;
}
