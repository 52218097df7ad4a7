// Records of the vault service's vault, file and share endpoints. Everything sealed travels as
// Base64 text; the service never sees a key or a plaintext title, note or document.

export type VaultSharingMode = 'private' | 'shared' | 'published';
export type VaultEncryptionMode = 'standard' | 're-encrypted';

/** One element of the vault list. */
export interface VaultRecord {
  id: string;
  title_encrypted: string;
  /** "#" and six hex digits, plain. */
  vault_color?: string | null;
  /** Sealed note; "" or absent for none. */
  vault_note_encrypted?: string | null;
  vault_sharing_mode?: string;
  vault_encryption_mode?: string;
  max_versions?: number;
  vault_labels?: string[];
  created_at: string;
  updated_at: string;
}

/** The key envelope of one stored blob (Base64 fields). */
export interface VaultEnvelope {
  eph_classical_public: string;
  eph_pq_ciphertext: string;
  wrapped_dek: string;
}

/** One vault with the envelope of its current blob. */
export interface VaultDetail extends VaultRecord, VaultEnvelope {
  /** Storage version of the current blob; null before the first upload. */
  minio_version_id?: string | null;
  /** Uploads so far, pruned ones included. */
  total_version_count?: number;
}

/** Body of creating a vault and of rewriting its title and envelope. */
export interface VaultEnvelopeRequest extends VaultEnvelope {
  title_encrypted: string;
}

export interface CreateVaultAnswer {
  id: string;
  minio_object_key: string;
  upload_url: string;
}

/** A metadata update; absent keys stay as they are. */
export interface VaultMetaUpdate {
  vault_color?: string | null;
  vault_note_encrypted?: string;
  vault_sharing_mode?: string;
  vault_encryption_mode?: string;
  max_versions?: number;
  title_encrypted?: string;
  vault_labels?: string[];
}

/** One kept blob version, newest first in a list. */
export interface VersionRecord extends Partial<VaultEnvelope> {
  version_id: string;
  version_number?: number;
  saved_at?: string;
  last_modified: string;
  size_bytes: number;
  is_latest: boolean;
}

export interface VaultStorageUsage {
  id: string;
  version_count: number;
  /** The desktop's local summary has no attachment members; readers take them as 0. */
  attachment_count?: number;
  total_bytes: number;
  attachment_bytes?: number;
}

export interface StorageSummary {
  vaults: VaultStorageUsage[];
  total_bytes: number;
  attachment_count?: number;
  attachment_bytes?: number;
}

/** Members of a file's `encryption_meta`; only `wrapped_key_b64` is sealed. */
export type EncryptionMeta = Record<string, unknown>;

export interface AttachmentRecord {
  id: string;
  name: string;
  content_type: string;
  size_bytes: number;
  /** The node the file hangs on; absent for the vault root. */
  node_id?: string | null;
  /** "available" once complete. */
  status: string;
  uploaded_at: string;
  encrypted?: boolean;
  encryption_meta: EncryptionMeta;
}

export interface ShareRecord {
  id: string;
  name: string;
  scope: string;
  revoked: boolean;
  status: string;
  created_at: string;
  expires_at: string | null;
  passphrase_hint: string | null;
  share_url: string;
  size_bytes: number;
}

/** A share is live while it is neither revoked nor marked so. */
export function isShareLive(share: Pick<ShareRecord, 'revoked' | 'status'>): boolean {
  return !share.revoked && share.status !== 'revoked';
}

/** Where to send bytes, as an init or create call answers it. */
export interface UploadTarget {
  upload_url: string;
  upload_headers: Record<string, string>;
}

export interface InitAttachmentRequest {
  name: string;
  content_type: string;
  /** Bytes of the sealed file. */
  size: number;
  /** Absent for the vault root. */
  node_id?: string | null;
  encryption_meta: EncryptionMeta;
}

export interface InitAttachmentAnswer extends UploadTarget {
  attachment_id: string;
}

/** Closes a transfer: the storage version ("" when none) and the SHA-256 of the uploaded bytes. */
export interface UploadCompletion {
  version_id: string;
  checksum_sha256: string;
}

export interface AttachmentDownload {
  download_url: string;
  encrypted: boolean;
  encryption_meta: EncryptionMeta;
  name: string;
  content_type: string;
}

export interface CreateShareRequest {
  name: string;
  include_attachments: boolean;
  /** Left out when blank. */
  passphrase_hint?: string | null;
  /** RFC 3339; left out for no expiry. */
  expires_at?: string | null;
  content_type: string;
  size_bytes: number;
  encryption_meta: EncryptionMeta;
}

export interface CreateShareAnswer extends UploadTarget {
  share_id: string;
}

export interface InitShareAttachmentRequest {
  name: string;
  content_type: string;
  size: number;
  node_id?: string | null;
  source_attachment_id: string;
  encryption_meta: EncryptionMeta;
}

/** The unauthenticated document of a share export. */
export interface PublicShare {
  name: string;
  scope: string;
  size_bytes: number;
  created_at: string;
  expires_at: string | null;
  passphrase_hint: string | null;
  download_url: string;
  encryption_meta: EncryptionMeta;
  attachments: { id: string; name: string; content_type: string; size_bytes: number; node_id?: string | null }[];
}

export interface PublicShareAttachmentDownload {
  download_url: string;
  name: string;
  content_type: string;
}
