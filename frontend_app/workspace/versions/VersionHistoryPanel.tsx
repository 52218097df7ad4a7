import { useEffect, useState } from 'react';
import { ConfirmDialog } from '../../app/components/ConfirmDialog';
import { mindmapsApi } from '../../storage/mindmapsApi';
import type { VersionRecord } from '../../storage/records';
import { formatVersionSize, longDate, shortDate, shownVersionNumber, versionFooter } from './versionNumbers';
import './versionHistory.css';

export interface VersionHistoryPanelProps {
  vaultId: string;
  onClose: () => void;
  onLoad: (version: VersionRecord) => void;
  loadingVersionId?: string | null;
  onDeleteVersion?: (versionId: string) => Promise<void>;
  className?: string;
}

const messageOf = (err: unknown, fallback: string) => (err instanceof Error && err.message ? err.message : fallback);

/** The stored versions of one vault: load one into the editor, or delete one that is not the latest. */
export function VersionHistoryPanel({ vaultId, onClose, onLoad, loadingVersionId = null, onDeleteVersion, className = '' }: VersionHistoryPanelProps) {
  const [versions, setVersions] = useState<VersionRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const [deleting, setDeleting] = useState<string | null>(null);
  const [confirming, setConfirming] = useState<VersionRecord | null>(null);

  useEffect(() => {
    let cancelled = false;
    setLoading(true);
    setError('');
    mindmapsApi
      .listVersions(vaultId)
      .then((list) => {
        if (!cancelled) setVersions(list);
      })
      .catch((err: unknown) => {
        if (!cancelled) setError(messageOf(err, 'Failed to load versions'));
      })
      .finally(() => {
        if (!cancelled) setLoading(false);
      });
    return () => {
      cancelled = true;
    };
  }, [vaultId]);

  const busy = loadingVersionId !== null || deleting !== null;
  const confirmDelete = async () => {
    if (!confirming || !onDeleteVersion) return;
    const id = confirming.version_id;
    setDeleting(id);
    try {
      await onDeleteVersion(id);
      setVersions((list) => list.filter((version) => version.version_id !== id));
      setConfirming(null);
    } catch (err) {
      setError(messageOf(err, 'Failed to delete version'));
    } finally {
      setDeleting(null);
    }
  };

  return (
    <aside aria-label="Version History" className={`mm-version-panel flex w-80 flex-col border-l border-slate-800 bg-surface-1 text-slate-200 ${className}`}>
      <header className="flex items-center justify-between border-b border-slate-800 px-3 py-2">
        <h2 className="flex items-center gap-2 text-sm font-semibold">
          <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
            <circle cx="12" cy="12" r="9" />
            <path d="M12 7v5l3 2" />
          </svg>
          Version History
        </h2>
        <button type="button" title="Close" aria-label="Close" className="rounded px-2 text-slate-400 hover:text-white" onClick={onClose}>
          ×
        </button>
      </header>
      <div className="flex-1 space-y-2 overflow-y-auto p-3">
        {loading && <p className="text-sm text-slate-400">Loading versions…</p>}
        {error && <p style={{ color: '#ef4444', fontSize: 12 }}>{error}</p>}
        {!loading && !error && versions.length === 0 && <p className="text-sm text-slate-400">No saved versions found.</p>}
        {versions.map((version, index) => {
          const date = version.saved_at ?? version.last_modified;
          const restorable = !!version.eph_classical_public;
          const loadingThis = loadingVersionId === version.version_id;
          return (
            <div key={version.version_id} className="mm-version-row rounded-lg border border-slate-800 p-2 text-sm" data-version-id={version.version_id}>
              <div className="flex items-center gap-2">
                {version.is_latest && <span className="mm-version-latest rounded px-1.5 text-xs">Latest</span>}
                <span className="mm-version-num font-semibold" data-tooltip={longDate(date)}>
                  v{shownVersionNumber(version, index, versions.length)}
                </span>
                <span className="text-slate-400">{shortDate(date)}</span>
                <span className="ml-auto text-xs text-slate-400">{formatVersionSize(version.size_bytes)}</span>
              </div>
              <div className="mt-2 flex gap-2">
                <button
                  type="button"
                  className="rounded bg-accent px-2 py-0.5 text-white disabled:opacity-40"
                  disabled={!restorable || busy}
                  title={restorable ? 'Restore this version into the editor' : 'Cannot restore — encryption data unavailable for this version'}
                  onClick={() => onLoad(version)}
                >
                  {loadingThis ? 'Loading…' : 'Load'}
                </button>
                {onDeleteVersion && !version.is_latest && (
                  <button
                    type="button"
                    className="rounded bg-red-700 px-2 py-0.5 text-white disabled:opacity-40"
                    disabled={busy}
                    title="Delete this version permanently"
                    aria-label="Delete this version permanently"
                    onClick={() => setConfirming(version)}
                  >
                    {deleting === version.version_id ? '…' : 'Delete'}
                  </button>
                )}
              </div>
            </div>
          );
        })}
      </div>
      {!loading && !error && versions.length > 0 && (
        <footer className="border-t border-slate-800 px-3 py-2 text-xs text-slate-400">{versionFooter(versions)}</footer>
      )}
      <ConfirmDialog
        open={confirming !== null}
        title="Delete saved version"
        message={`Permanently delete the saved version from ${confirming ? longDate(confirming.saved_at ?? confirming.last_modified) : ''}? This removes only this version and cannot be undone.`}
        confirmLabel="Delete version"
        cancelLabel="Keep version"
        danger
        busy={deleting !== null}
        onConfirm={() => void confirmDelete()}
        onClose={() => {
          if (deleting === null) setConfirming(null);
        }}
      />
    </aside>
  );
}
