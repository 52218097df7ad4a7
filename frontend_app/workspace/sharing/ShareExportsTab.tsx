import { useState } from 'react';
import { ConfirmDialog } from '../../app/components/ConfirmDialog';
import { generateSharePassphrase, minSharePassphraseLength } from '../../crypto';
import { formatPublicSize } from '../../publishing/publicFormat';
import type { ShareRecord } from '../../storage/records';
import type { ShareExportForm } from './shareExport';

interface ShareExportsTabProps {
  shares: readonly ShareRecord[];
  shareBusy: boolean;
  loading: boolean;
  form: ShareExportForm;
  onFormChange: (form: ShareExportForm) => void;
  showPassphrases: boolean;
  onShowPassphrasesChange: (shown: boolean) => void;
  onCreateShare: (form: ShareExportForm) => void;
  onCopyShareUrl: (share: ShareRecord) => void;
  onRevokeShare: (share: ShareRecord) => void;
}

function localDate(value: string): string {
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? value : date.toLocaleDateString();
}

function expiryText(value: string | null): string {
  if (!value) return 'No expiry';
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? value : date.toLocaleString();
}

/** The hint beside the create button while a passphrase is typed; it never blocks the button. */
export function passphraseHintLine(form: Pick<ShareExportForm, 'passphrase' | 'passphraseConfirm'>): string | null {
  if (form.passphrase === '') return null;
  if (form.passphrase !== form.passphraseConfirm) return 'Passphrases do not match';
  if (form.passphrase.length < minSharePassphraseLength) {
    return `Too short — use at least ${minSharePassphraseLength} characters, or press Generate.`;
  }
  return null;
}

export function ShareExportsTab(props: ShareExportsTabProps) {
  const { form, onFormChange: setForm } = props;
  const [revoking, setRevoking] = useState<ShareRecord | null>(null);
  const set = <K extends keyof ShareExportForm>(key: K, value: ShareExportForm[K]) => setForm({ ...form, [key]: value });
  const inputType = props.showPassphrases ? 'text' : 'password';
  const hintLine = passphraseHintLine(form);

  return (
    <div className="flex flex-col gap-5">
      <section className="flex flex-col gap-3">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div>
            <h3 className="font-semibold text-slate-100">New share export</h3>
            <p className="text-sm text-slate-400">Create a password-protected, encrypted snapshot of this vault.</p>
          </div>
          <label className="flex items-center gap-2 text-sm text-slate-300">
            <input type="checkbox" checked={form.includeAttachments} onChange={(event) => set('includeAttachments', event.target.checked)} />
            Include files
          </label>
        </div>
        <label className="secure-field">
          <span>Export file name</span>
          <input className="secure-input" value={form.name} placeholder="Project export.qlsshare" onChange={(event) => set('name', event.target.value)} />
        </label>
        <div className="secure-box">
          <div className="flex items-center justify-between">
            <span className="text-sm font-medium text-slate-200">Passphrase</span>
            <button
              type="button"
              className="secure-link"
              aria-pressed={props.showPassphrases}
              onClick={() => props.onShowPassphrasesChange(!props.showPassphrases)}
            >
              {props.showPassphrases ? 'Hide' : 'Show'}
            </button>
          </div>
          <label className="secure-field">
            <span>Passphrase</span>
            <div className="flex gap-2">
              <input
                className="secure-input min-w-0 flex-1 font-mono"
                type={inputType}
                autoComplete="new-password"
                value={form.passphrase}
                placeholder={`At least ${minSharePassphraseLength} characters`}
                onChange={(event) => set('passphrase', event.target.value)}
              />
              <button
                type="button"
                className="secure-btn"
                onClick={() => {
                  const generated = generateSharePassphrase();
                  setForm({ ...form, passphrase: generated, passphraseConfirm: generated });
                  props.onShowPassphrasesChange(true);
                }}
              >
                Generate
              </button>
            </div>
          </label>
          <label className="secure-field">
            <span>Confirm passphrase</span>
            <input
              className="secure-input font-mono"
              type={inputType}
              autoComplete="new-password"
              value={form.passphraseConfirm}
              placeholder="Repeat passphrase"
              onChange={(event) => set('passphraseConfirm', event.target.value)}
            />
          </label>
          <label className="secure-field">
            <span>Passphrase hint (optional)</span>
            <input
              className="secure-input"
              value={form.passphraseHint}
              placeholder="Hint shown to recipients"
              onChange={(event) => set('passphraseHint', event.target.value)}
            />
          </label>
          <p className="text-xs text-slate-400">
            Send the passphrase separately from the link — together in one message they are one message. Never reuse your account
            password: the recipient will see this. The hint is stored unencrypted and is visible to anyone holding the link.
          </p>
        </div>
        <div className="secure-box">
          <span className="text-sm font-medium text-slate-200">Access</span>
          <div className="flex flex-wrap items-center gap-3 text-sm text-slate-300">
            <label className="flex items-center gap-2">
              Expires after
              <input
                className="secure-input w-20"
                type="number"
                min={1}
                max={365}
                disabled={form.neverExpires}
                value={form.expiresInDays}
                onChange={(event) => set('expiresInDays', event.target.value)}
              />
              days
            </label>
            <label className="flex items-center gap-2">
              <input type="checkbox" checked={form.neverExpires} onChange={(event) => set('neverExpires', event.target.checked)} />
              Never expires
            </label>
          </div>
          {form.neverExpires && (
            <p className="text-xs text-amber-300">
              The link stays valid until you revoke it. Anyone who keeps a copy of it, and the passphrase, keeps access.
            </p>
          )}
        </div>
        <div className="flex flex-wrap items-center gap-3">
          <button
            type="button"
            className="secure-btn secure-btn--primary"
            disabled={props.shareBusy || props.loading}
            onClick={() => props.onCreateShare(form)}
          >
            {props.shareBusy ? 'Creating…' : 'Create encrypted share'}
          </button>
          {hintLine && <span className="text-xs text-amber-300">{hintLine}</span>}
        </div>
      </section>

      <section className="flex flex-col gap-3">
        <h3 className="font-semibold text-slate-100">Existing exports</h3>
        {props.shares.length === 0 ? (
          <p className="text-sm text-slate-400">No encrypted shares created yet</p>
        ) : (
          props.shares.map((share) => (
            <div key={share.id} className="secure-card" data-share-id={share.id}>
              <div className="flex flex-wrap items-center gap-2">
                <span className="min-w-0 break-all font-medium text-slate-200">{share.name}</span>
                <span className={`secure-status ${share.revoked ? 'is-revoked' : 'is-live'}`}>{share.revoked ? 'revoked' : share.status}</span>
              </div>
              <p className="text-xs text-slate-400">
                {`${share.scope} · ${formatPublicSize(share.size_bytes)} · ${localDate(share.created_at)} · Expires ${expiryText(share.expires_at)}`}
              </p>
              {share.passphrase_hint && <p className="break-words text-xs text-slate-400">Hint: {share.passphrase_hint}</p>}
              <div className="secure-row-actions">
                <button type="button" className="secure-link" onClick={() => props.onCopyShareUrl(share)}>
                  Copy link
                </button>
                <a className="secure-link" href={share.share_url} target="_blank" rel="noopener noreferrer">
                  Open
                </a>
                {!share.revoked && (
                  <button type="button" className="secure-link secure-link--danger" onClick={() => setRevoking(share)}>
                    Revoke
                  </button>
                )}
              </div>
            </div>
          ))
        )}
      </section>
      <ConfirmDialog
        open={revoking !== null}
        title="Revoke encrypted share"
        message={`Revoke ${revoking?.name ?? ''}? This blocks future downloads but cannot retract files that were already downloaded.`}
        confirmLabel="Revoke share"
        danger
        onConfirm={() => {
          if (revoking) props.onRevokeShare(revoking);
          setRevoking(null);
        }}
        onClose={() => setRevoking(null)}
      />
    </div>
  );
}
