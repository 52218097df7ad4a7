import { fromBase64 } from '../../crypto';
import { saveExportFile, type SaveExportResult } from '../../formats/saveExportFile';
import { vaultApi } from '../../storage/vaultApi';
import type { NodeAttachmentRef } from '../document';
import { fetchVaultFile, type FileDownloadApi } from './openVaultFile';
import { OCTET_STREAM, type FileTransferApi } from './sealedUpload';
import { prepareLocalNodeFiles, uploadNodeFiles, type PreviewMaker, type UploadProgress } from './nodeFileUpload';

export const LOCAL_PAYLOAD_MISSING = 'Local attachment payload is unavailable.';

/** A node file's content, opened. */
export interface NodeFileContent {
  name: string;
  contentType: string;
  blob: Blob;
}

export interface NodeFileServicesOptions {
  /** The vault the files belong to; null in local storage mode, where files live inline in the map. */
  vaultId: string | null;
  masterKey: () => Uint8Array | null;
  makePreview: PreviewMaker;
  onProgress?: (progress: UploadProgress | null) => void;
  /** Called after the vault's files changed (uploads and deletions, also failed ones). */
  onChanged?: () => void;
  api?: FileTransferApi & FileDownloadApi & Pick<typeof vaultApi, 'copyAttachment' | 'deleteAttachment'>;
}

const isLocalId = (id: string) => id.startsWith('local-');

/** Texts of a failure that means the file is simply gone; previews stay quiet about those. */
export function isMissingFileError(error: unknown): boolean {
  const message = error instanceof Error ? error.message : String(error);
  return /\b404\b/.test(message) || /attachment not found/i.test(message);
}

/**
 * What the editor asks of a vault's node files: upload (sealed, with previews), copy, open, fetch
 * the content, load preview addresses (cached until `release`), and delete. In local storage mode
 * everything works on the inline bytes of "local-" entries.
 */
export class NodeFileServices {
  private readonly previews = new Map<string, string>();
  private readonly api;

  constructor(private readonly options: NodeFileServicesOptions) {
    this.api = options.api ?? vaultApi;
  }

  get local(): boolean {
    return this.options.vaultId === null;
  }

  private key(): Uint8Array {
    const key = this.options.masterKey();
    if (!key) throw new Error('The vault is locked; unlock it to use its files.');
    return key;
  }

  async upload(nodeId: string, files: readonly File[]): Promise<NodeAttachmentRef[]> {
    const onProgress = this.options.onProgress ?? (() => undefined);
    try {
      if (this.local) return await prepareLocalNodeFiles(files, this.options.makePreview, onProgress);
      return await uploadNodeFiles({
        vaultId: this.options.vaultId!,
        nodeId,
        files,
        masterKey: this.key(),
        makePreview: this.options.makePreview,
        onProgress,
        api: this.api,
      });
    } finally {
      onProgress(null);
      if (!this.local) this.options.onChanged?.();
    }
  }

  /** A copy of the file for another node, or null when the service could not copy it. */
  async copy(entry: NodeAttachmentRef, nodeId: string): Promise<NodeAttachmentRef | null> {
    if (this.local) return null;
    try {
      const record = await this.api.copyAttachment(this.options.vaultId!, entry.attachment_id, nodeId);
      return { ...entry, attachment_id: record.id, preview_attachment_id: null, uploaded_at: record.uploaded_at || new Date().toISOString() };
    } catch {
      return null;
    }
  }

  /** The file opened; rejects with a message a page can show (an unsealed file is refused). */
  async fetchContent(entry: NodeAttachmentRef): Promise<NodeFileContent> {
    if (isLocalId(entry.attachment_id)) {
      if (!entry.inline_data_base64) throw new Error(LOCAL_PAYLOAD_MISSING);
      const contentType = entry.content_type || OCTET_STREAM;
      return { name: entry.name, contentType, blob: new Blob([fromBase64(entry.inline_data_base64)], { type: contentType }) };
    }
    if (this.local) throw new Error(LOCAL_PAYLOAD_MISSING);
    const opened = await fetchVaultFile(this.options.vaultId!, entry.attachment_id, this.key(), this.api);
    const contentType = opened.contentType || entry.content_type || OCTET_STREAM;
    return { name: opened.name || entry.name, contentType, blob: new Blob([opened.bytes], { type: contentType }) };
  }

  /** Hands the file to the user (the save dialog on the desktop, a download in a browser). */
  async open(entry: NodeAttachmentRef): Promise<SaveExportResult> {
    const content = await this.fetchContent(entry);
    return saveExportFile(content.blob, content.name);
  }

  /**
   * An object address of what a file looks like: a picture file itself, else its generated
   * preview. Null when there is none or the file is gone; other failures reject.
   */
  async previewAddress(entry: NodeAttachmentRef): Promise<string | null> {
    const cached = this.previews.get(entry.attachment_id);
    if (cached) return cached;
    const isPicture = (entry.content_type ?? '').startsWith('image/');
    let blob: Blob;
    if (isLocalId(entry.attachment_id)) {
      const data = isPicture ? entry.inline_data_base64 : entry.inline_preview_data_base64;
      if (!data) return null;
      const type = isPicture ? entry.content_type || 'image/png' : entry.preview_content_type || 'image/svg+xml';
      blob = new Blob([fromBase64(data)], { type });
    } else {
      const fileId = isPicture ? entry.attachment_id : entry.preview_attachment_id;
      if (!fileId || this.local) return null;
      try {
        const opened = await fetchVaultFile(this.options.vaultId!, fileId, this.key(), this.api);
        const type = opened.contentType || entry.content_type || entry.preview_content_type || 'image/svg+xml';
        blob = new Blob([opened.bytes], { type: pictureType(type) });
      } catch (error) {
        if (isMissingFileError(error)) return null;
        throw error;
      }
    }
    const address = URL.createObjectURL(blob);
    this.previews.set(entry.attachment_id, address);
    return address;
  }

  /** Deletes the file's preview, then the file; local files only lose their cached address. */
  async delete(entry: NodeAttachmentRef): Promise<void> {
    this.forget(entry.attachment_id);
    if (isLocalId(entry.attachment_id) || this.local) return;
    try {
      if (entry.preview_attachment_id) await this.api.deleteAttachment(this.options.vaultId!, entry.preview_attachment_id);
      await this.api.deleteAttachment(this.options.vaultId!, entry.attachment_id);
    } finally {
      this.options.onChanged?.();
    }
  }

  forget(id: string): void {
    const address = this.previews.get(id);
    if (address) URL.revokeObjectURL(address);
    this.previews.delete(id);
  }

  /** Releases every cached address (the editor is going away). */
  release(): void {
    for (const id of [...this.previews.keys()]) this.forget(id);
  }
}

/** Only picture types reach an image element; anything else is shown as an opaque picture. */
function pictureType(type: string): string {
  return type.toLowerCase().startsWith('image/') ? type : 'application/octet-stream';
}

/** What the map editor uses of a vault's node files (a fake in tests). */
export type NodeFileService = Pick<NodeFileServices, 'local' | 'upload' | 'copy' | 'fetchContent' | 'open' | 'previewAddress' | 'delete' | 'forget'>;
