import { memo, useState } from 'react';
import { Link } from 'react-router';
import type { VaultMetaUpdate, VaultStorageUsage } from '../../storage/records';
import { formatBytes, isBoardRow, isReservedLabel, localLabelsKey, maxVersionsOf, normaliseLabels, rowPath, type VaultRow } from './vaultRows';

export interface VaultListRowProps {
  row: VaultRow;
  usage: VaultStorageUsage | undefined;
  shareCount: number;
  local: boolean;
  deleting: boolean;
  onRename: (row: VaultRow, title: string) => Promise<boolean>;
  onShowHistory: (row: VaultRow) => void;
  onDelete: (row: VaultRow) => void;
  onSaveSettings: (row: VaultRow, update: VaultMetaUpdate, note: string | undefined) => Promise<void>;
}

// One formatter for every row: a new one per call costs about a millisecond, a second for a long list.
const updatedFormat = new Intl.DateTimeFormat(undefined, { dateStyle: 'short', timeStyle: 'medium' });

const ACTION = 'rounded px-2 py-0.5 text-xs text-slate-300 hover:bg-surface-2 disabled:opacity-40';

/** One vault in the list: open, rename, versions, share exports, delete, and its card settings. */
export const VaultListRow = memo(function VaultListRow({ row, usage, shareCount, local, deleting, onRename, onShowHistory, onDelete, onSaveSettings }: VaultListRowProps) {
  const [renameValue, setRenameValue] = useState<string | null>(null);
  const [renameBusy, setRenameBusy] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [colour, setColour] = useState(row.record.vault_color ?? '');
  const [note, setNote] = useState(row.note);
  const [maxVersions, setMaxVersions] = useState(String(row.record.max_versions ?? ''));
  const [labelsText, setLabelsText] = useState(() => row.labels.filter((label) => !isReservedLabel(label)).join(', '));
  const [savingSettings, setSavingSettings] = useState(false);
  const shownLabels = row.labels.filter((label) => !isReservedLabel(label));
  const draftLabels = (text: string) => [...row.labels.filter(isReservedLabel), ...normaliseLabels(text.split(','))];
  const board = isBoardRow(row);
  const title = row.title ?? 'Decrypting...';

  const confirmRename = async () => {
    if (renameValue === null || renameValue.trim() === '') return;
    setRenameBusy(true);
    const done = await onRename(row, renameValue);
    setRenameBusy(false);
    if (done) setRenameValue(null);
  };

  const saveSettings = async () => {
    const update: VaultMetaUpdate = {};
    if (colour && colour !== (row.record.vault_color ?? '')) update.vault_color = colour;
    const labels = draftLabels(labelsText);
    if (labels.join('\n') !== row.labels.join('\n')) update.vault_labels = labels;
    const max = maxVersionsOf(maxVersions === '' ? NaN : Number(maxVersions));
    if (!local && max !== row.record.max_versions) update.max_versions = max;
    const noteChanged = note !== row.note;
    setSavingSettings(true);
    await onSaveSettings(row, update, noteChanged ? note : undefined);
    setSavingSettings(false);
  };

  return (
    <li className="vault-row rounded-xl border border-slate-800 bg-surface-1 p-3 [contain-intrinsic-size:auto_4rem] [content-visibility:auto]" data-vault-id={row.record.id} style={{ borderLeft: `4px solid ${row.record.vault_color ?? 'transparent'}` }}>
      <div className="flex flex-wrap items-center gap-2">
        {renameValue === null ? (
          <Link to={rowPath(row)} className="vault-title min-w-0 flex-1 truncate font-medium text-white hover:text-accent">
            {title}
          </Link>
        ) : (
          <span className="flex flex-1 gap-1">
            <input
              aria-label="New title"
              className="min-w-0 flex-1 rounded bg-surface-2 px-2 py-0.5 text-sm text-white"
              autoFocus
              value={renameValue}
              onChange={(event) => setRenameValue(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter') void confirmRename();
                if (event.key === 'Escape') setRenameValue(null);
              }}
            />
            <button type="button" className={ACTION} disabled={renameBusy || renameValue.trim() === ''} onClick={() => void confirmRename()}>
              OK
            </button>
          </span>
        )}
        <span className="hidden text-xs text-slate-500 sm:inline">{updatedFormat.format(new Date(row.record.updated_at))}</span>
        {usage && (
          <span className="hidden text-xs text-slate-500 md:inline">
            {usage.version_count} versions · {formatBytes(usage.total_bytes)}
          </span>
        )}
        {shareCount > 0 && <span className="text-xs text-emerald-400">{shareCount} shared</span>}
        <span data-tour="vault-actions" className="flex gap-1">
          <button type="button" className={ACTION} title="Rename" onClick={() => setRenameValue(row.title ?? '')}>
            Rename
          </button>
          {!local && !board && (
            <>
              <button type="button" className={ACTION} title="Version history" onClick={() => onShowHistory(row)}>
                Versions
              </button>
              <Link className={ACTION} title="Share exports" to={`/vaults/${encodeURIComponent(row.record.id)}?secure=shares`}>
                Share
              </Link>
            </>
          )}
          {/* The tour's "Customize a vault" step points here until the details below are open. */}
          <button
            type="button"
            className={ACTION}
            title="Settings"
            aria-expanded={settingsOpen}
            data-tour={settingsOpen ? undefined : 'vault-details'}
            onClick={() => setSettingsOpen((open) => !open)}
          >
            Settings
          </button>
          <button type="button" className={`${ACTION} text-red-400`} title="Delete" disabled={deleting} onClick={() => onDelete(row)}>
            Delete
          </button>
        </span>
      </div>
      {shownLabels.length > 0 && (
        <ul aria-label="Labels" className="mt-1 flex flex-wrap gap-1">
          {shownLabels.map((label) => (
            <li key={label} className="rounded-full border border-slate-700 px-2 text-xs text-slate-300">
              {label}
            </li>
          ))}
        </ul>
      )}
      {row.note && !settingsOpen && <p className="mt-1 text-xs text-slate-400">{row.note}</p>}
      {settingsOpen && (
        <div data-tour="vault-details" className="mt-2 flex flex-wrap items-end gap-2 text-xs text-slate-300">
          <label className="flex flex-col gap-1">
            Colour
            <input type="color" value={colour || '#6366f1'} onChange={(event) => setColour(event.target.value)} />
          </label>
          <label className="flex flex-1 flex-col gap-1">
            Note
            <input className="rounded bg-surface-2 px-2 py-0.5 text-sm text-white" value={note} onChange={(event) => setNote(event.target.value)} />
          </label>
          <label className="flex flex-1 flex-col gap-1">
            Labels
            <input
              className="rounded bg-surface-2 px-2 py-0.5 text-sm text-white"
              placeholder="comma, separated"
              value={labelsText}
              onChange={(event) => {
                setLabelsText(event.target.value);
                if (local) localStorage.setItem(localLabelsKey(row.record.id), JSON.stringify(draftLabels(event.target.value)));
              }}
            />
          </label>
          {!local && (
            <label className="flex flex-col gap-1">
              Max versions
              <input type="number" className="w-20 rounded bg-surface-2 px-2 py-0.5 text-sm text-white" value={maxVersions} onChange={(event) => setMaxVersions(event.target.value)} />
            </label>
          )}
          <button type="button" className="rounded bg-accent px-3 py-1 text-white disabled:opacity-40" disabled={savingSettings} onClick={() => void saveSettings()}>
            {savingSettings ? 'Saving…' : 'Save settings'}
          </button>
        </div>
      )}
    </li>
  );
});
