import { fetchVaultFile, sealAndUploadFile } from '../files';

export const ATTACHMENT_PREFIX = 'attachment:';

export type BoardFileRole = 'board_image' | 'board_pdf';

/** The attachment id a stored `src` names, or null for any other address. */
export function attachmentIdOf(src: string): string | null {
  return src.startsWith(ATTACHMENT_PREFIX) && src.length > ATTACHMENT_PREFIX.length ? src.slice(ATTACHMENT_PREFIX.length) : null;
}

export interface BoardUpload {
  name: string;
  contentType: string;
  role: BoardFileRole;
  bytes: Uint8Array;
  /** Plain members added to `encryption_meta` beside the sealing ones. */
  extraMeta?: Record<string, unknown>;
}

/** Seals a file under the master key and stores it as one of the board's vault files; answers its id. */
export async function uploadBoardFile(boardId: string, upload: BoardUpload, masterKey: Uint8Array): Promise<string> {
  const record = await sealAndUploadFile(
    {
      vaultId: boardId,
      bytes: upload.bytes,
      name: upload.name,
      contentType: upload.contentType,
      extraMeta: { content_type: upload.contentType, quillmoss_role: upload.role, ...upload.extraMeta },
    },
    masterKey,
  );
  return record.id;
}

/** Downloads and opens one of the board's files; a file the service calls unsealed is refused. */
export async function openBoardFile(boardId: string, attachmentId: string, masterKey: Uint8Array): Promise<{ bytes: Uint8Array; contentType: string }> {
  const file = await fetchVaultFile(boardId, attachmentId, masterKey);
  return { bytes: file.bytes, contentType: file.contentType || 'image/jpeg' };
}

/** A picture's display type: only picture types reach an <img>, whatever the record says. */
export function pictureType(contentType: string): string {
  return /^image\/[a-z0-9.+-]+$/i.test(contentType) ? contentType : 'image/jpeg';
}

export function readFileAsDataUrl(file: Blob, failure: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error(failure)));
    reader.onerror = () => reject(new Error(failure));
    reader.readAsDataURL(file);
  });
}
