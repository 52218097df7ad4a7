import { apiClient } from '../app/api/client';
import type { UploadTarget } from '../storage/records';
import type { BrandingMode, PublicationRecord } from './publicationTypes';

export interface PublicationRequest {
  title: string;
  content_type: string;
  size_bytes: 0;
  include_attachments: boolean;
  branding_mode: BrandingMode;
}

export interface PublishedFileRequest {
  name: string;
  content_type: string;
  /** Plain length: published files travel unsealed. */
  size: number;
  node_id?: string | null;
  source_attachment_id: string;
}

export interface AccountBrand {
  tagline?: string | null;
  has_logo: boolean;
}

const publicationPath = (id: string) => `/mindmaps/${encodeURIComponent(id)}/publication`;

/** The owner's publication endpoints of one vault, and the account's brand. */
export const publicationApi = {
  get: (id: string) => apiClient.get<PublicationRecord>(publicationPath(id)),
  create: (id: string, request: PublicationRequest) => apiClient.post<UploadTarget>(publicationPath(id), request),
  async complete(id: string, versionId: string, checksum: string): Promise<void> {
    await apiClient.post(`${publicationPath(id)}/complete`, { version_id: versionId, checksum_sha256: checksum });
  },
  async unpublish(id: string): Promise<void> {
    await apiClient.delete(publicationPath(id));
  },
  initAttachment(id: string, request: PublishedFileRequest) {
    const body: Record<string, unknown> = { ...request };
    if (!request.node_id) delete body.node_id;
    return apiClient.post<UploadTarget & { attachment_id: string }>(`${publicationPath(id)}/attachments`, body);
  },
  async completeAttachment(id: string, aid: string, versionId: string, checksum: string): Promise<void> {
    await apiClient.post(`${publicationPath(id)}/attachments/${encodeURIComponent(aid)}/complete`, {
      version_id: versionId,
      checksum_sha256: checksum,
    });
  },
  getBrand: () => apiClient.get<AccountBrand>('/auth/brand'),
};
