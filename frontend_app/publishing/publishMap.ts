import { sha256Hex } from '../crypto';
import { fetchVaultFile, OCTET_STREAM, type FileDownloadApi } from '../workspace/files';
import type { AttachmentRecord } from '../storage/records';
import { vaultApi } from '../storage/vaultApi';
import { stringifyJson, type MapDocument } from '../workspace/document';
import { publicationApi } from './publicationApi';
import { PUBLICATION_CONTENT_TYPE, PUBLICATION_FORMAT, type BrandingMode, type PublicationPayload, type PublishedAttachment } from './publicationTypes';

export interface PublishRequest {
  vaultId: string;
  title: string;
  document: MapDocument;
  includeAttachments: boolean;
  brandingMode: BrandingMode;
  /** The vault's visible files; only "available" ones are published. */
  files: readonly AttachmentRecord[];
  masterKey: Uint8Array;
}

export interface PublishApis {
  publication: typeof publicationApi;
  files: FileDownloadApi & Pick<typeof vaultApi, 'uploadPresigned'>;
}

const defaultApis: PublishApis = { publication: publicationApi, files: vaultApi };

/**
 * Writes the plain public copy of a map: the publication record, then each included file opened
 * and sent unsealed, then the payload that lists them. It overwrites an earlier publication.
 */
export async function publishMap(request: PublishRequest, apis: PublishApis = defaultApis): Promise<void> {
  const { vaultId } = request;
  const target = await apis.publication.create(vaultId, {
    title: request.title,
    content_type: PUBLICATION_CONTENT_TYPE,
    size_bytes: 0,
    include_attachments: request.includeAttachments,
    branding_mode: request.brandingMode,
  });
  const published: PublishedAttachment[] = [];
  if (request.includeAttachments) {
    for (const file of request.files.filter((record) => record.status === 'available')) {
      const opened = await fetchVaultFile(vaultId, file.id, request.masterKey, apis.files);
      const contentType = opened.contentType || file.content_type || OCTET_STREAM;
      const init = await apis.publication.initAttachment(vaultId, {
        name: file.name,
        content_type: contentType,
        size: opened.bytes.length,
        node_id: file.node_id ?? null,
        source_attachment_id: file.id,
      });
      const version = await apis.files.uploadPresigned(init.upload_url, opened.bytes, {
        ...(init.upload_headers ?? {}),
        'Content-Type': contentType,
      });
      await apis.publication.completeAttachment(vaultId, init.attachment_id, version ?? '', await sha256Hex(opened.bytes));
      published.push({
        source_attachment_id: file.id,
        published_attachment_id: init.attachment_id,
        name: file.name,
        content_type: contentType,
        size_bytes: opened.bytes.length,
        node_id: file.node_id ?? null,
      });
    }
  }
  const payload: PublicationPayload = {
    format: PUBLICATION_FORMAT,
    title: request.title,
    exported_at: new Date().toISOString(),
    tree: request.document,
    attachments: published,
  };
  const bytes = new TextEncoder().encode(stringifyJson(payload));
  const version = await apis.files.uploadPresigned(target.upload_url, bytes, {
    ...(target.upload_headers ?? {}),
    'Content-Type': PUBLICATION_CONTENT_TYPE,
  });
  await apis.publication.complete(vaultId, version ?? '', await sha256Hex(bytes));
}
