import type { MapDocument } from '../workspace/document';

export const PUBLICATION_FORMAT = 'quorrelstead-publication-v1';
export const PUBLICATION_CONTENT_TYPE = 'application/vnd.quorrelstead.publication+json';

export type BrandingMode = 'quorrelstead' | 'none' | 'custom';

export interface PublishedAttachment {
  source_attachment_id: string;
  published_attachment_id: string;
  name: string;
  content_type: string;
  size_bytes: number;
  node_id: string | null;
}

/** The plain copy of a map that a publication serves. */
export interface PublicationPayload {
  format: typeof PUBLICATION_FORMAT;
  title: string;
  exported_at: string;
  tree: MapDocument;
  attachments: PublishedAttachment[];
}

export interface PublicBranding {
  mode: BrandingMode;
  tagline: string | null;
  logo_url: string | null;
}

export interface PublicAttachmentLink {
  id: string;
  name: string;
  size_bytes: number;
  download_url: string;
}

/** What the service tells anyone about a publication. */
export interface PublicPublication {
  id: string;
  download_url: string;
  published_at: string | null;
  attachments: PublicAttachmentLink[];
  branding?: PublicBranding;
  show_branding?: boolean;
}

/** The owner's view of a vault's publication. */
export interface PublicationRecord {
  status: string;
  title: string;
  published_at: string | null;
  size_bytes: number;
  attachment_count: number;
  public_url: string;
  embed_url: string;
  include_attachments: boolean;
  branding_mode: BrandingMode;
}
