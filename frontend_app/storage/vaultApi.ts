import { ApiError, apiClient, getServerBase } from '../app/api/client';
import { downloadUrl, uploadPresigned } from '../crypto/presignedTransfer';
import type {
  AttachmentDownload,
  AttachmentRecord,
  CreateShareAnswer,
  CreateShareRequest,
  InitAttachmentAnswer,
  InitAttachmentRequest,
  InitShareAttachmentRequest,
  PublicShare,
  PublicShareAttachmentDownload,
  ShareRecord,
  UploadCompletion,
} from './records';

const SHARE_CONTENT_SCOPE = 'map';

const enc = encodeURIComponent;
const vaultPath = (id: string) => `/mindmaps/${enc(id)}`;
const attachmentPath = (id: string, aid: string) => `${vaultPath(id)}/attachments/${enc(aid)}`;
const sharePath = (id: string, sid: string) => `${vaultPath(id)}/shares/${enc(sid)}`;

const isBlank = (value: string | null | undefined) => value === undefined || value === null || value.trim() === '';

/** Fetches a public document at the service origin's root, without a token. */
async function fetchPublic<T>(path: string, failurePrefix: string): Promise<T> {
  const res = await fetch(`${getServerBase()}${path}`);
  if (!res.ok) {
    let body: unknown = null;
    try {
      body = await res.json();
    } catch {
      body = null;
    }
    const fields = (typeof body === 'object' && body !== null ? body : {}) as { error?: unknown; code?: unknown };
    if (typeof fields.error === 'string') {
      throw new ApiError(res.status, fields.error, typeof fields.code === 'string' ? fields.code : undefined);
    }
    throw new ApiError(res.status, `${failurePrefix}${res.status} ${res.statusText}`);
  }
  return (await res.json()) as T;
}

/** The service's file and share endpoints, the public share documents and the two transfers. */
export const vaultApi = {
  listAttachments: (id: string) => apiClient.get<AttachmentRecord[]>(`${vaultPath(id)}/attachments`),

  initAttachment(id: string, request: InitAttachmentRequest): Promise<InitAttachmentAnswer> {
    const body: Record<string, unknown> = {
      name: request.name,
      content_type: request.content_type,
      size: request.size,
      encrypted: true,
      encryption_meta: request.encryption_meta,
    };
    if (request.node_id) body.node_id = request.node_id;
    return apiClient.post<InitAttachmentAnswer>(`${vaultPath(id)}/attachments/init`, body);
  },

  completeAttachment: (id: string, aid: string, completion: UploadCompletion) =>
    apiClient.post<AttachmentRecord>(`${attachmentPath(id, aid)}/complete`, completion),

  copyAttachment: (id: string, aid: string, nodeId: string) =>
    apiClient.post<AttachmentRecord>(`${attachmentPath(id, aid)}/copy`, { node_id: nodeId }),

  getAttachmentDownload: (id: string, aid: string) =>
    apiClient.get<AttachmentDownload>(`${attachmentPath(id, aid)}/download`),

  /** Moves a file to a node; no node id moves it to the vault root. */
  async updateAttachmentNode(id: string, aid: string, nodeId?: string | null): Promise<void> {
    await apiClient.patch(attachmentPath(id, aid), nodeId ? { node_id: nodeId } : {});
  },

  async deleteAttachment(id: string, aid: string): Promise<void> {
    await apiClient.delete(attachmentPath(id, aid));
  },

  listShares: (id: string) => apiClient.get<ShareRecord[]>(`${vaultPath(id)}/shares`),

  createShare(id: string, request: CreateShareRequest): Promise<CreateShareAnswer> {
    const body: Record<string, unknown> = {
      name: request.name,
      scope: SHARE_CONTENT_SCOPE,
      include_attachments: request.include_attachments,
      content_type: request.content_type,
      size_bytes: request.size_bytes,
      encryption_meta: request.encryption_meta,
    };
    if (!isBlank(request.passphrase_hint)) body.passphrase_hint = request.passphrase_hint;
    if (!isBlank(request.expires_at)) body.expires_at = request.expires_at;
    return apiClient.post<CreateShareAnswer>(`${vaultPath(id)}/shares`, body);
  },

  async completeShareUpload(id: string, sid: string, completion: UploadCompletion): Promise<void> {
    await apiClient.post(`${sharePath(id, sid)}/complete`, completion);
  },

  async revokeShare(id: string, sid: string): Promise<void> {
    await apiClient.post(`${sharePath(id, sid)}/revoke`, {});
  },

  initShareAttachment(id: string, sid: string, request: InitShareAttachmentRequest): Promise<InitAttachmentAnswer> {
    const body: Record<string, unknown> = {
      name: request.name,
      content_type: request.content_type,
      size: request.size,
      source_attachment_id: request.source_attachment_id,
      encryption_meta: request.encryption_meta,
    };
    if (request.node_id) body.node_id = request.node_id;
    return apiClient.post<InitAttachmentAnswer>(`${sharePath(id, sid)}/attachments`, body);
  },

  async completeShareAttachment(id: string, sid: string, aid: string, completion: UploadCompletion): Promise<void> {
    await apiClient.post(`${sharePath(id, sid)}/attachments/${enc(aid)}/complete`, completion);
  },

  getPublicShare: (sid: string) => fetchPublic<PublicShare>(`/share/${enc(sid)}`, 'Failed to load shared vault: '),

  getPublicShareAttachmentDownload: (sid: string, aid: string) =>
    fetchPublic<PublicShareAttachmentDownload>(
      `/share/${enc(sid)}/attachments/${enc(aid)}/download`,
      'Failed to load shared attachment: ',
    ),

  uploadPresigned,
  downloadUrl,
};
