import { useEffect, useRef, useState } from 'react';
import { RefreshCw, ShieldCheck, X } from 'lucide-react';
import { initialShareExportForm, type ShareExportForm } from '../sharing/shareExport';
import { ShareExportsTab } from '../sharing/ShareExportsTab';
import { FilesTab } from './FilesTab';
import { PublishTab } from './PublishTab';
import { counted, type EncryptedVaultDialogProps, type PublishChoice, type SecureTab } from './securePanelTypes';
import './securePanel.css';

const TABS: ReadonlyArray<{ tab: SecureTab; label: string }> = [
  { tab: 'attachments', label: 'Files' },
  { tab: 'shares', label: 'Share exports' },
  { tab: 'publish', label: 'Publish' },
];

/**
 * The vault's files, share exports and publication in one dialog. It keeps only form state (which
 * survives closing it); every list comes from the page and every action goes back to it.
 */
export function EncryptedVaultDialog(props: EncryptedVaultDialogProps) {
  const [tab, setTab] = useState<SecureTab>(props.initialTab);
  const [shareForm, setShareForm] = useState<ShareExportForm>(initialShareExportForm);
  const [showPassphrases, setShowPassphrases] = useState(false);
  const [publishForm, setPublishForm] = useState<PublishChoice>({ includeAttachments: true, brandingMode: 'quorrelstead' });
  const [acknowledged, setAcknowledged] = useState(false);

  useEffect(() => setTab(props.initialTab), [props.initialTab]);
  useEffect(() => {
    if (props.publication) {
      setPublishForm({
        includeAttachments: props.publication.include_attachments,
        brandingMode: props.publication.branding_mode,
      });
    }
  }, [props.publication]);

  // The error shows at the top of the body, which may be scrolled down to the button that failed.
  const body = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (props.error && body.current) body.current.scrollTop = 0;
  }, [props.error]);

  if (!props.open) return null;

  const availableCount = props.attachments.filter((file) => file.status === 'available').length;
  const activeShares = props.shares.filter((share) => !share.revoked).length;
  const uploadTarget = props.nodeOptions.find((option) => option.id === props.selectedNodeId)?.label ?? 'Vault root';

  return (
    <div
      className="secure-overlay"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) props.onClose();
      }}
      onKeyDown={(event) => {
        // Keys typed in the panel never reach the map behind it.
        event.stopPropagation();
        if (event.key === 'Escape') props.onClose();
      }}
    >
      <div className="secure-panel" role="dialog" aria-modal="true" aria-labelledby="secure-panel-title">
        <header className="flex items-start gap-3 border-b border-slate-800 px-5 py-4">
          <ShieldCheck className="mt-0.5 shrink-0 text-accent" size={22} aria-hidden="true" />
          <div className="min-w-0 flex-1">
            <h2 id="secure-panel-title" className="text-lg font-semibold text-slate-100">
              Vault files
            </h2>
            <p className="truncate text-xs text-slate-400">
              {`${counted(availableCount, 'file')} · ${counted(activeShares, 'active share')} · ${uploadTarget}`}
            </p>
          </div>
          <button type="button" className="secure-icon-btn" aria-label="Close" onClick={props.onClose}>
            <X size={18} aria-hidden="true" />
          </button>
        </header>
        <div className="flex items-center gap-1 border-b border-slate-800 px-3">
          <div role="tablist" className="flex min-w-0 flex-1 gap-1 overflow-x-auto">
            {TABS.map((entry) => (
              <button
                key={entry.tab}
                type="button"
                role="tab"
                aria-selected={tab === entry.tab}
                className={`secure-tab${tab === entry.tab ? ' is-current' : ''}`}
                onClick={() => setTab(entry.tab)}
              >
                {entry.label}
              </button>
            ))}
          </div>
          <button type="button" className="secure-link flex items-center gap-1" onClick={props.onRefresh}>
            <RefreshCw size={14} aria-hidden="true" />
            Refresh
          </button>
        </div>
        <div ref={body} className="flex-1 overflow-y-auto px-5 py-4">
          {props.error && (
            <p role="alert" className="mb-3 rounded-lg border border-red-500/40 bg-red-500/10 px-3 py-2 text-sm secure-error-text">
              {props.error}
            </p>
          )}
          {props.notice && (
            <p role="status" className="mb-3 rounded-lg border border-emerald-500/40 bg-emerald-500/10 px-3 py-2 text-sm secure-success-text">
              {props.notice}
            </p>
          )}
          {props.loading && (
            <p className="mb-3 flex items-center gap-2 text-sm text-slate-400">
              <span className="secure-spinner" aria-hidden="true" />
              Loading…
            </p>
          )}
          {tab === 'attachments' && (
            <FilesTab
              attachments={props.attachments}
              nodeOptions={props.nodeOptions}
              uploadTarget={uploadTarget}
              availableCount={availableCount}
              uploadState={props.uploadState}
              loading={props.loading}
              onUploadFiles={props.onUploadFiles}
              onDownloadAttachment={props.onDownloadAttachment}
              onDeleteAttachment={props.onDeleteAttachment}
              onAssignAttachmentNode={props.onAssignAttachmentNode}
            />
          )}
          {tab === 'shares' && (
            <ShareExportsTab
              shares={props.shares}
              shareBusy={props.shareBusy}
              loading={props.loading}
              form={shareForm}
              onFormChange={setShareForm}
              showPassphrases={showPassphrases}
              onShowPassphrasesChange={setShowPassphrases}
              onCreateShare={props.onCreateShare}
              onCopyShareUrl={props.onCopyShareUrl}
              onRevokeShare={props.onRevokeShare}
            />
          )}
          {tab === 'publish' && (
            <PublishTab
              publication={props.publication}
              publishBusy={props.publishBusy}
              availableCount={availableCount}
              accountBrand={props.accountBrand}
              canHideBranding={props.canHideBranding}
              canUseCustomBranding={props.canUseCustomBranding}
              form={publishForm}
              onFormChange={setPublishForm}
              acknowledged={acknowledged}
              onAcknowledgedChange={setAcknowledged}
              onPublish={props.onPublish}
              onUnpublish={props.onUnpublish}
              onCopyText={props.onCopyText}
            />
          )}
        </div>
      </div>
    </div>
  );
}
