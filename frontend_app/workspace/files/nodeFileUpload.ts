import { toBase64 } from '../../crypto';
import type { NodeAttachmentRef } from '../document';
import { FILE_ROLE } from './vaultFileList';
import { sealAndUploadFile, OCTET_STREAM, type FileTransferApi, type UploadPhase } from './sealedUpload';

/** The picture shown for a file in lists and notes: a small WebP, or a drawn card. */
export interface GeneratedPreview {
  bytes: Uint8Array;
  contentType: 'image/webp' | 'image/svg+xml';
  kind: 'image' | 'card';
}

export type PreviewMaker = (file: File) => Promise<GeneratedPreview>;

/** What an upload is doing now, in words a page shows beside its progress. */
export interface UploadProgress {
  label: string;
  /** 0 to 1 over the whole batch. */
  fraction: number;
}

export const EMPTY_FILE_MESSAGE = 'is empty, so there is nothing to attach';

const PHASE_SHARE: Record<UploadPhase, number> = { sealing: 0.1, uploading: 0.3, confirming: 0.9 };

/** Refuses an empty file before anything is sent, naming it. */
export function requireNonEmpty(file: File): void {
  if (file.size === 0) throw new Error(`“${file.name || 'The file'}” ${EMPTY_FILE_MESSAGE}`);
}

async function readBytes(file: Blob): Promise<Uint8Array> {
  return new Uint8Array(await file.arrayBuffer());
}

export interface NodeFileUploadRequest {
  vaultId: string;
  nodeId: string;
  files: readonly File[];
  masterKey: Uint8Array;
  makePreview: PreviewMaker;
  onProgress?: (progress: UploadProgress) => void;
  api?: FileTransferApi;
}

/**
 * Seals and uploads each file for a node, then its generated preview under a key of its own,
 * one file after the other; a file's preview is made while the file itself travels. Answers the
 * node references in file order; a failure rejects, and files completed before it stay on the
 * service.
 */
export async function uploadNodeFiles(request: NodeFileUploadRequest): Promise<NodeAttachmentRef[]> {
  const { vaultId, nodeId, files, masterKey, makePreview, onProgress = () => undefined, api } = request;
  files.forEach(requireNonEmpty);
  const entries: NodeAttachmentRef[] = [];
  for (const [index, file] of files.entries()) {
    const report = (phase: UploadPhase) =>
      onProgress({ label: `Uploading ${file.name}…`, fraction: (index + PHASE_SHARE[phase]) / files.length });
    const contentType = file.type || OCTET_STREAM;
    const previewMade = makePreview(file);
    // Settled either way, so a failed upload never leaves the preview's rejection unhandled.
    previewMade.catch(() => undefined);
    const primary = await sealAndUploadFile(
      { vaultId, nodeId, bytes: await readBytes(file), name: file.name, contentType, extraMeta: { quillmoss_role: FILE_ROLE.primary } },
      masterKey,
      report,
      api,
    );
    const preview = await previewMade;
    const stored = await sealAndUploadFile(
      {
        vaultId,
        nodeId,
        bytes: preview.bytes,
        name: `${file.name}.preview`,
        contentType: preview.contentType,
        extraMeta: { quillmoss_role: FILE_ROLE.preview, preview_of_attachment_id: primary.id, preview_kind: preview.kind },
      },
      masterKey,
      undefined,
      api,
    );
    entries.push({
      attachment_id: primary.id,
      preview_attachment_id: stored.id,
      name: file.name,
      content_type: contentType,
      size_bytes: file.size,
      preview_content_type: preview.contentType,
      preview_kind: preview.kind,
      uploaded_at: new Date().toISOString(),
    });
  }
  onProgress({ label: 'Uploaded', fraction: 1 });
  return entries;
}

/** Local storage mode: the files and their previews travel inside the map, under "local-" ids. */
export async function prepareLocalNodeFiles(
  files: readonly File[],
  makePreview: PreviewMaker,
  onProgress: (progress: UploadProgress) => void = () => undefined,
): Promise<NodeAttachmentRef[]> {
  files.forEach(requireNonEmpty);
  const entries: NodeAttachmentRef[] = [];
  for (const [index, file] of files.entries()) {
    onProgress({ label: `Adding ${file.name}…`, fraction: index / files.length });
    const preview = await makePreview(file);
    entries.push({
      attachment_id: `local-${crypto.randomUUID()}`,
      preview_attachment_id: null,
      name: file.name,
      content_type: file.type || OCTET_STREAM,
      size_bytes: file.size,
      preview_content_type: preview.contentType,
      preview_kind: preview.kind,
      uploaded_at: new Date().toISOString(),
      inline_data_base64: toBase64(await readBytes(file)),
      inline_preview_data_base64: toBase64(preview.bytes),
    });
  }
  onProgress({ label: 'Added', fraction: 1 });
  return entries;
}
