import { useState } from 'react';
import { ConfirmDialog } from '../../app/components/ConfirmDialog';
import { formatPublicSize } from '../../publishing/publicFormat';
import type { AccountBrand } from '../../publishing/publicationApi';
import type { BrandingMode, PublicationRecord } from '../../publishing/publicationTypes';
import { counted, type PublishChoice } from './securePanelTypes';

/** The owner's embed markup for a publication's own embed address, escaped as an attribute. */
export function recordEmbedCode(embedUrl: string): string {
  const src = embedUrl.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  return `<iframe src="${src}" width="800" height="600" style="border:0" loading="lazy" allowfullscreen></iframe>`;
}

export function publicationLine(record: PublicationRecord): string {
  let line = record.status === 'available' ? 'Published' : 'Publishing…';
  if (record.published_at) {
    const date = new Date(record.published_at);
    line += ` · ${Number.isNaN(date.getTime()) ? record.published_at : date.toLocaleString()}`;
  }
  line += ` · ${formatPublicSize(record.size_bytes)}`;
  if (record.attachment_count > 0) line += ` · ${counted(record.attachment_count, 'file')}`;
  return line;
}

const BRANDING_OPTIONS: ReadonlyArray<{ mode: BrandingMode; label: string; hint: string }> = [
  { mode: 'quorrelstead', label: 'Made with Quorrelstead badge', hint: 'The default. Always available.' },
  { mode: 'none', label: 'No badge', hint: 'A clean page with nothing in the corner.' },
  { mode: 'custom', label: 'My own logo and tagline', hint: 'Your brand instead of ours.' },
];

interface PublishTabProps {
  publication: PublicationRecord | null;
  publishBusy: boolean;
  availableCount: number;
  accountBrand: AccountBrand | null;
  canHideBranding: boolean;
  canUseCustomBranding: boolean;
  form: PublishChoice;
  onFormChange: (form: PublishChoice) => void;
  acknowledged: boolean;
  onAcknowledgedChange: (acknowledged: boolean) => void;
  onPublish: (choice: PublishChoice) => void;
  onUnpublish: () => void;
  onCopyText: (text: string, message: string) => void;
}

export function PublishTab(props: PublishTabProps) {
  const { publication, form } = props;
  const [confirmUnpublish, setConfirmUnpublish] = useState(false);
  const brandSet = Boolean(props.accountBrand && (props.accountBrand.has_logo || (props.accountBrand.tagline ?? '') !== ''));
  const published = publication !== null;

  const optionDisabled = (mode: BrandingMode) =>
    (mode === 'custom' && (!brandSet || !props.canUseCustomBranding)) || (mode === 'none' && !props.canHideBranding);

  return (
    <div className="flex flex-col gap-5">
      <div className="rounded-lg border border-amber-500/40 bg-amber-500/10 p-3 text-sm">
        <p className="secure-warning-title font-semibold">Publishing makes an unencrypted public copy</p>
        <p className="secure-warning-text mt-1">
          This map — and the files you include — are copied to our servers in plain text and served to anyone who has the link. This is
          the one exception to end-to-end encryption, and it lasts until you unpublish. Your vault itself stays encrypted and unchanged.
        </p>
      </div>

      {publication ? (
        <div className="secure-card">
          <div className="flex flex-wrap items-center gap-2">
            <span className="break-all font-medium text-slate-200">{publication.title}</span>
            <span className="secure-status is-live">public</span>
          </div>
          <p className="text-xs text-slate-400">{publicationLine(publication)}</p>
          <div className="flex flex-wrap gap-2">
            <button type="button" className="secure-btn" onClick={() => props.onCopyText(publication.public_url, 'Public link copied')}>
              Copy link
            </button>
            <button
              type="button"
              className="secure-btn"
              onClick={() => props.onCopyText(recordEmbedCode(publication.embed_url), 'Embed code copied')}
            >
              Copy embed code
            </button>
            <a className="secure-btn" href={publication.public_url} target="_blank" rel="noopener noreferrer">
              Open
            </a>
          </div>
        </div>
      ) : (
        <p className="text-sm text-slate-400">This map is not published. Nothing is public until you press Publish below.</p>
      )}

      <section className="flex flex-col gap-2">
        <h3 className="font-semibold text-slate-100">What gets published</h3>
        <label className="flex items-center gap-2 text-sm text-slate-300">
          <input
            type="checkbox"
            checked={form.includeAttachments}
            onChange={(event) => props.onFormChange({ ...form, includeAttachments: event.target.checked })}
          />
          {`Include attached files (${props.availableCount})`}
        </label>
      </section>

      <section className="flex flex-col gap-2" role="radiogroup" aria-label="Branding">
        <h3 className="font-semibold text-slate-100">Branding</h3>
        {BRANDING_OPTIONS.map((option) => {
          const disabled = optionDisabled(option.mode);
          return (
            <label key={option.mode} className={`flex items-start gap-2 text-sm ${disabled ? 'opacity-50' : ''}`}>
              <input
                type="radio"
                name="publish-branding"
                value={option.mode}
                className="mt-1"
                checked={form.brandingMode === option.mode}
                disabled={disabled}
                onChange={() => props.onFormChange({ ...form, brandingMode: option.mode })}
              />
              <span>
                <span className="block text-slate-200">{option.label}</span>
                <span className="block text-xs text-slate-400">
                  {option.mode === 'custom' && !brandSet ? 'Set one in Settings → Brand first.' : option.hint}
                </span>
              </span>
            </label>
          );
        })}
        <p className="text-xs text-slate-500">Your logo and tagline live in Settings → Brand, and apply to every map you publish with your own branding.</p>
      </section>

      {!published && (
        <label className="flex items-start gap-2 text-sm text-slate-300">
          <input type="checkbox" className="mt-1" checked={props.acknowledged} onChange={(event) => props.onAcknowledgedChange(event.target.checked)} />
          I understand this map and its files become publicly readable and are stored unencrypted.
        </label>
      )}

      <div className="flex flex-wrap gap-2">
        <button
          type="button"
          className="secure-btn secure-btn--primary"
          disabled={props.publishBusy || (!published && !props.acknowledged)}
          onClick={() => props.onPublish(form)}
        >
          {props.publishBusy ? 'Working…' : published ? 'Republish — overwrites the public copy' : 'Publish'}
        </button>
        {published && (
          <button type="button" className="secure-btn secure-btn--danger" disabled={props.publishBusy} onClick={() => setConfirmUnpublish(true)}>
            Unpublish
          </button>
        )}
      </div>
      <ConfirmDialog
        open={confirmUnpublish}
        title="Unpublish this map"
        message="The public page and its files are deleted, and the link stops working — including anywhere it is embedded. Copies people already downloaded cannot be retracted."
        confirmLabel="Unpublish"
        danger
        onConfirm={() => {
          setConfirmUnpublish(false);
          props.onUnpublish();
        }}
        onClose={() => setConfirmUnpublish(false)}
      />
    </div>
  );
}
