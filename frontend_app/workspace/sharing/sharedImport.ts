import { decryptShareFile, encryptAttachment } from '../../crypto';
import type { SessionKeys } from '../../app/stores/authStore';
import type { PublicShare } from '../../storage/records';
import { vaultApi } from '../../storage/vaultApi';
import type { VaultStore } from '../../storage/VaultStore';
import { copyThroughJson, forEachNode, ROOT_ID, type MapDocument, type MapNode, type NodeAttachmentRef } from '../document';
import { OCTET_STREAM } from '../files';
import { storeNewVaultWith } from '../vaults/newVault';
import { IMPORTED_LABEL } from '../vaults/vaultDrafts';

export interface SharePayload {
  title: string;
  tree: MapDocument;
  exported_at: string;
  source_vault_id: string;
  include_attachments: boolean;
}

type SharedFile = PublicShare['attachments'][number];

type ImportApi = Pick<typeof vaultApi, 'getPublicShareAttachmentDownload' | 'downloadUrl' | 'initAttachment' | 'uploadPresigned' | 'completeAttachment'>;

const FILE_LINK = /attachment:\/\/([^)\s"'<>]+)/g;

/**
 * The source vault's file id behind each shared file: the entry of the same name on the same
 * node (the vault root's files hang on the root). The share lists files by their own ids only.
 */
export function sourceFileIds(root: MapNode, files: readonly SharedFile[]): Map<string, string> {
  const byNode = new Map<string, NodeAttachmentRef[]>();
  forEachNode(root, (node) => {
    if (Array.isArray(node.attachments)) byNode.set(node.id, [...node.attachments]);
  });
  const sources = new Map<string, string>();
  for (const file of files) {
    const entries = byNode.get(file.node_id || ROOT_ID) ?? [];
    const index = entries.findIndex((entry) => entry.name === file.name);
    if (index === -1) continue;
    sources.set(file.id, entries[index].attachment_id);
    entries.splice(index, 1);
  }
  return sources;
}

function rewriteLinks(text: string, copied: ReadonlyMap<string, string>): string {
  if (!text.includes('attachment://')) return text;
  const kept: string[] = [];
  for (const line of text.split('\n')) {
    let lost = false;
    const rewritten = line.replace(FILE_LINK, (_whole, id: string) => {
      const newId = copied.get(id);
      if (!newId) lost = true;
      return `attachment://${newId ?? id}`;
    });
    if (!lost) kept.push(rewritten);
  }
  return kept.join('\n');
}

/**
 * The imported map pointing at the importer's copies: file links, pictures and node entries get
 * the new ids, and references to files that were not copied are dropped.
 */
export function pointAtCopiedFiles(document: MapDocument, copied: ReadonlyMap<string, string>): MapDocument {
  const copy = copyThroughJson(document);
  forEachNode(copy.root, (node) => {
    if (typeof node.text === 'string') node.text = rewriteLinks(node.text, copied);
    if (typeof node.notes === 'string') node.notes = rewriteLinks(node.notes, copied);
    if (node.image && typeof node.image.attachment_id === 'string') {
      node.image.attachment_id = copied.get(node.image.attachment_id) ?? null;
    }
    if (Array.isArray(node.attachments)) {
      node.attachments = node.attachments
        .filter((entry) => copied.has(entry.attachment_id))
        .map((entry) => ({ ...entry, attachment_id: copied.get(entry.attachment_id)!, preview_attachment_id: null }));
    }
  });
  return copy;
}

export interface ShareImportRequest {
  shareId: string;
  share: PublicShare;
  payload: SharePayload;
  shareKey: CryptoKey;
  keys: SessionKeys;
  store: VaultStore;
  /** Local storage keeps no files on the service; the map alone is imported. */
  copyFiles: boolean;
}

/**
 * Imports an opened share as a new vault of the importer: each shared file is opened with the
 * share key and sealed under the importer's keys, the map is pointed at the copies, sealed and
 * stored, and the vault gets the imported label. Answers the new vault's id.
 */
export async function importSharedVault(request: ShareImportRequest, api: ImportApi = vaultApi): Promise<string> {
  const { payload, share, keys } = request;
  const id = await storeNewVaultWith(request.store, keys, payload.title, async (newId) => {
    if (!request.copyFiles) return payload.tree;
    const sources = sourceFileIds(payload.tree.root, share.attachments ?? []);
    const copied = new Map<string, string>();
    for (const file of share.attachments ?? []) {
      const download = await api.getPublicShareAttachmentDownload(request.shareId, file.id);
      const plain = await decryptShareFile(await api.downloadUrl(download.download_url), request.shareKey);
      const contentType = download.content_type || file.content_type || OCTET_STREAM;
      const sealed = await encryptAttachment(plain, keys.masterKey);
      const init = await api.initAttachment(newId, {
        name: file.name,
        content_type: contentType,
        size: sealed.ciphertext.length,
        node_id: file.node_id ?? null,
        encryption_meta: { ...sealed.encryptionMeta },
      });
      const version = await api.uploadPresigned(init.upload_url, sealed.ciphertext, {
        ...(init.upload_headers ?? {}),
        'Content-Type': contentType,
      });
      await api.completeAttachment(newId, init.attachment_id, { version_id: version ?? '', checksum_sha256: sealed.checksumSha256 });
      const source = sources.get(file.id);
      if (source) copied.set(source, init.attachment_id);
    }
    return pointAtCopiedFiles(payload.tree, copied);
  });
  try {
    await request.store.updateMeta(id, { vault_labels: [IMPORTED_LABEL] });
  } catch {
    // The label only sorts the list; the imported map is there without it.
  }
  return id;
}
