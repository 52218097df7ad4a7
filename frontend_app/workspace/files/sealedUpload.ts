import { joinSealedBox, sha256Hex, startAttachmentSealing } from '../../crypto';
import { vaultApi } from '../../storage/vaultApi';
import type { AttachmentRecord, EncryptionMeta } from '../../storage/records';

export const OCTET_STREAM = 'application/octet-stream';

/** The service calls one sealed upload makes; tests and other pages may hand in their own. */
export type FileTransferApi = Pick<typeof vaultApi, 'initAttachment' | 'completeAttachment' | 'uploadPresigned'>;

export interface SealedUploadRequest {
  vaultId: string;
  bytes: Uint8Array;
  name: string;
  /** The file's type; empty means "application/octet-stream". */
  contentType: string;
  /** The node the file hangs on; absent or null for the vault root. */
  nodeId?: string | null;
  /** Plain members laid over the sealing's metadata (roles, preview links). */
  extraMeta?: EncryptionMeta;
}

/** Where a sealed upload is; a page shows it while large files take their time. */
export type UploadPhase = 'sealing' | 'uploading' | 'confirming';

/**
 * Seals the bytes under a fresh file key while registering the file, sends the sealed bytes
 * through the presigned transfer and confirms them with their checksum, which is computed while
 * they travel. Answers the completed record.
 */
export async function sealAndUploadFile(
  request: SealedUploadRequest,
  masterKey: Uint8Array,
  onPhase: (phase: UploadPhase) => void = () => undefined,
  api: FileTransferApi = vaultApi,
): Promise<AttachmentRecord> {
  const contentType = request.contentType || OCTET_STREAM;
  onPhase('sealing');
  const sealing = await startAttachmentSealing(request.bytes, masterKey);
  const [sealed, init] = await Promise.all([
    sealing.ciphertext,
    api.initAttachment(request.vaultId, {
      name: request.name,
      content_type: contentType,
      size: sealing.sealedSize,
      node_id: request.nodeId ?? undefined,
      encryption_meta: { ...sealing.encryptionMeta, ...request.extraMeta },
    }),
  ]);
  onPhase('uploading');
  // The transfer starts first, from the sealed pieces as they are. The checksum needs them as one
  // byte string; joining and hashing them takes less time than the transfer, so it runs meanwhile.
  const upload = api.uploadPresigned(init.upload_url, new Blob([sealed.iv, sealed.sealed]), {
    ...(init.upload_headers ?? {}),
    'Content-Type': contentType,
  });
  // Settled either way, so a failed upload never leaves the checksum's rejection unhandled.
  const checksum = sha256Hex(joinSealedBox(sealed));
  checksum.catch(() => undefined);
  const version = await upload;
  onPhase('confirming');
  return api.completeAttachment(request.vaultId, init.attachment_id, {
    version_id: version ?? '',
    checksum_sha256: await checksum,
  });
}
