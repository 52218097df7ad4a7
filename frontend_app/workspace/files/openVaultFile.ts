import { decryptAttachment, requireSealedVaultFile, type Bytes } from '../../crypto';
import { vaultApi } from '../../storage/vaultApi';

export type FileDownloadApi = Pick<typeof vaultApi, 'getAttachmentDownload' | 'downloadUrl'>;

export interface OpenedVaultFile {
  bytes: Bytes;
  /** The name and type the service holds for the file. */
  name: string;
  contentType: string;
}

/**
 * Downloads a vault file and opens it with the account's key. A file the service calls unsealed,
 * or that carries another format, is refused before its bytes are fetched.
 */
export async function fetchVaultFile(
  vaultId: string,
  fileId: string,
  masterKey: Uint8Array,
  api: FileDownloadApi = vaultApi,
): Promise<OpenedVaultFile> {
  const answer = await api.getAttachmentDownload(vaultId, fileId);
  requireSealedVaultFile(answer);
  const sealed = await api.downloadUrl(answer.download_url);
  const bytes = await decryptAttachment(sealed, answer.encryption_meta, masterKey);
  return { bytes, name: answer.name, contentType: answer.content_type };
}
