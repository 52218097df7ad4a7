import { encryptShareFile, encryptSharePayload, minSharePassphraseLength } from '../../crypto';
import type { AttachmentRecord } from '../../storage/records';
import { vaultApi } from '../../storage/vaultApi';
import type { MapDocument } from '../document';
import { fetchVaultFile, OCTET_STREAM } from '../files';

export const SHARE_CONTENT_TYPE = 'application/vnd.quorrelstead.share+json';
const DAY_MS = 86_400_000;

/** What the owner fills in to make a share export. */
export interface ShareExportForm {
  name: string;
  passphrase: string;
  passphraseConfirm: string;
  passphraseHint: string;
  expiresInDays: string;
  neverExpires: boolean;
  includeAttachments: boolean;
}

export const initialShareExportForm: ShareExportForm = {
  name: 'Encrypted share export.qlsshare',
  passphrase: '',
  passphraseConfirm: '',
  passphraseHint: '',
  expiresInDays: '7',
  neverExpires: false,
  includeAttachments: true,
};

/** Why the form cannot be sent, or null. */
export function shareFormProblem(form: Pick<ShareExportForm, 'passphrase' | 'passphraseConfirm'>): string | null {
  if (form.passphrase.trim() === '') return 'A share passphrase is required.';
  if (form.passphrase.length < minSharePassphraseLength) {
    return `Use a share passphrase of at least ${minSharePassphraseLength} characters, or press Generate.`;
  }
  if (form.passphrase !== form.passphraseConfirm) return 'The share passphrase confirmation does not match.';
  return null;
}

/** The expiry as an ISO time, or null for none (never, not a number, or not above 0). */
export function shareExpiry(form: Pick<ShareExportForm, 'expiresInDays' | 'neverExpires'>, now: number): string | null {
  if (form.neverExpires) return null;
  const days = Number.parseInt(form.expiresInDays, 10);
  if (!Number.isFinite(days) || days <= 0) return null;
  return new Date(now + days * DAY_MS).toISOString();
}

export function shareExportName(name: string, title: string): string {
  const trimmed = name.trim();
  return trimmed !== '' ? trimmed : `${title || 'vault'}.qlsshare`;
}

export interface ShareExportRequest {
  vaultId: string;
  title: string;
  document: MapDocument;
  form: ShareExportForm;
  files: readonly AttachmentRecord[];
  masterKey: Uint8Array;
}

type ShareExportApi = Pick<
  typeof vaultApi,
  | 'createShare'
  | 'uploadPresigned'
  | 'completeShareUpload'
  | 'initShareAttachment'
  | 'completeShareAttachment'
  | 'getAttachmentDownload'
  | 'downloadUrl'
>;

/**
 * Seals the map under a key from the passphrase, stores it as a share of the vault, and, when
 * asked, each available file opened with the account's key and sealed again under the share key.
 */
export async function createShareExport(request: ShareExportRequest, api: ShareExportApi = vaultApi): Promise<string> {
  const { vaultId, form, title } = request;
  const sealed = await encryptSharePayload(
    {
      title: title || 'Untitled vault',
      tree: request.document,
      exported_at: new Date().toISOString(),
      source_vault_id: vaultId,
      include_attachments: form.includeAttachments,
    },
    form.passphrase,
  );
  const hint = form.passphraseHint.trim();
  const created = await api.createShare(vaultId, {
    name: shareExportName(form.name, title),
    include_attachments: form.includeAttachments,
    passphrase_hint: hint === '' ? undefined : hint,
    expires_at: shareExpiry(form, Date.now()) ?? undefined,
    content_type: SHARE_CONTENT_TYPE,
    size_bytes: sealed.ciphertext.length,
    encryption_meta: { ...sealed.encryptionMeta },
  });
  const version = await api.uploadPresigned(created.upload_url, sealed.ciphertext, {
    ...(created.upload_headers ?? {}),
    'Content-Type': SHARE_CONTENT_TYPE,
  });
  await api.completeShareUpload(vaultId, created.share_id, { version_id: version ?? '', checksum_sha256: sealed.checksumSha256 });
  if (form.includeAttachments) {
    for (const file of request.files.filter((record) => record.status === 'available')) {
      const opened = await fetchVaultFile(vaultId, file.id, request.masterKey, api);
      const contentType = opened.contentType || file.content_type || OCTET_STREAM;
      const box = await encryptShareFile(opened.bytes, sealed.shareKey);
      const init = await api.initShareAttachment(vaultId, created.share_id, {
        name: file.name,
        content_type: contentType,
        size: box.ciphertext.length,
        node_id: file.node_id ?? null,
        source_attachment_id: file.id,
        encryption_meta: { ...sealed.encryptionMeta },
      });
      const fileVersion = await api.uploadPresigned(init.upload_url, box.ciphertext, {
        ...(init.upload_headers ?? {}),
        'Content-Type': contentType,
      });
      await api.completeShareAttachment(vaultId, created.share_id, init.attachment_id, {
        version_id: fileVersion ?? '',
        checksum_sha256: box.checksumSha256,
      });
    }
  }
  return created.share_id;
}
