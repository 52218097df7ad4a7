import type { AccountBrand } from '../../publishing/publicationApi';
import type { BrandingMode, PublicationRecord } from '../../publishing/publicationTypes';
import type { AttachmentRecord, ShareRecord } from '../../storage/records';
import type { ShareExportForm } from '../sharing/shareExport';

export type SecureTab = 'attachments' | 'shares' | 'publish';

export interface NodeOption {
  id: string;
  label: string;
}

export interface UploadState {
  busy: boolean;
  label: string;
}

export interface PublishChoice {
  includeAttachments: boolean;
  brandingMode: BrandingMode;
}

export interface EncryptedVaultDialogProps {
  open: boolean;
  initialTab: SecureTab;
  attachments: readonly AttachmentRecord[];
  shares: readonly ShareRecord[];
  selectedNodeId: string | null;
  nodeOptions: readonly NodeOption[];
  loading: boolean;
  error: string;
  uploadState: UploadState;
  shareBusy: boolean;
  publication: PublicationRecord | null;
  publishBusy: boolean;
  canHideBranding: boolean;
  canUseCustomBranding: boolean;
  accountBrand: AccountBrand | null;
  /** A short confirmation after a copy. */
  notice?: string;
  onClose: () => void;
  onRefresh: () => void;
  onUploadFiles: (files: File[]) => void;
  onDownloadAttachment: (file: AttachmentRecord) => void;
  onDeleteAttachment: (file: AttachmentRecord) => void;
  onAssignAttachmentNode: (file: AttachmentRecord, nodeId: string | null) => void;
  onCreateShare: (form: ShareExportForm) => void;
  onCopyShareUrl: (share: ShareRecord) => void;
  onRevokeShare: (share: ShareRecord) => void;
  onPublish: (choice: PublishChoice) => void;
  onUnpublish: () => void;
  onCopyText: (text: string, message: string) => void;
}

/** "1 file", "2 files". */
export function counted(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? '' : 's'}`;
}
