import type { CSSProperties } from 'react';
import type { VaultStorageUsage } from '../../storage/records';
import type { PreviewCacheEntry } from '../previews/previewCache';
import type { VaultListItem } from './vaultDrafts';

export interface VaultPreviewState {
  loading: boolean;
  summary?: PreviewCacheEntry;
  error?: string;
}

export interface UserLabel {
  name: string;
  color: string;
}

/** What a table row shows and reports back; the page owns every piece of state. */
export interface VaultTableRowProps {
  map: VaultListItem;
  usage: VaultStorageUsage | undefined;
  isLocalMode: boolean;
  renamingId: string | null;
  renameValue: string;
  renaming: boolean;
  userLabels: readonly UserLabel[];
  activeShareCount: number;
  previewState: VaultPreviewState | undefined;
  onNavigate: (path: string) => void;
  onStartRename: (map: VaultListItem) => void;
  onRenameValueChange: (value: string) => void;
  onRenameConfirm: (id: string) => void;
  onRenameCancel: () => void;
  onOpenHistory: (id: string) => void;
  onOpenShares: (id: string) => void;
  onDeleteRequest: (id: string, title: string | null) => void;
}

export interface VaultCardProps extends VaultTableRowProps {
  previewPanelStyle: CSSProperties;
  previewOverlayStyle: CSSProperties;
  previewOverlayBadgeStyle: CSSProperties;
  onSetDraftColor: (id: string, color: string) => void;
  onSetDraftNote: (id: string, note: string) => void;
  onSetDraftLabels: (id: string, labels: string[]) => void;
  onSetDraftMaxVersions: (id: string, value: number) => void;
  onUpdateUserLabelColor: (name: string, color: string) => void;
  onAddUserLabel: (name: string, color: string) => void;
  onSaveMeta: (map: VaultListItem) => void;
}

/**
 * Cards and rows redraw only for their own inputs: typing in one rename field or in the search
 * leaves the others alone. Callbacks are the page's stable ones and are not compared.
 */
export function sameRowInputs(before: VaultTableRowProps, after: VaultTableRowProps): boolean {
  if (
    before.map !== after.map ||
    before.usage !== after.usage ||
    before.isLocalMode !== after.isLocalMode ||
    before.activeShareCount !== after.activeShareCount ||
    before.previewState !== after.previewState ||
    before.userLabels !== after.userLabels
  ) {
    return false;
  }
  const wasRenaming = before.renamingId === before.map.id;
  if (!wasRenaming) return before.renamingId === after.renamingId;
  return before.renamingId === after.renamingId && before.renameValue === after.renameValue && before.renaming === after.renaming;
}

export function sameCardInputs(before: VaultCardProps, after: VaultCardProps): boolean {
  return (
    sameRowInputs(before, after) &&
    before.previewPanelStyle === after.previewPanelStyle &&
    before.previewOverlayStyle === after.previewOverlayStyle &&
    before.previewOverlayBadgeStyle === after.previewOverlayBadgeStyle
  );
}
