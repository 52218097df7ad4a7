import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { FoldedMapGlyph } from './controlGlyphs';
import { EDITOR_FIELD } from './editorField';
import { OverlayDialog } from './OverlayDialog';

export interface LinkableVault {
  id: string;
  title: string;
}

export interface VaultLinkDialogProps {
  open: boolean;
  currentVaultId: string;
  vaults: readonly LinkableVault[];
  loading: boolean;
  linkedVaultId: string | null;
  onPick: (vault: LinkableVault) => void;
  onRemove: () => void;
  onClose: () => void;
}


/** The vaults a node may link to: every other vault whose title holds the query. */
export function linkCandidates(vaults: readonly LinkableVault[], currentVaultId: string, query: string): LinkableVault[] {
  const wanted = query.trim().toLowerCase();
  return vaults.filter((vault) => vault.id !== currentVaultId && (vault.title ?? '').toLowerCase().includes(wanted));
}

function emptyMessage(vaults: readonly LinkableVault[], currentVaultId: string): string {
  return vaults.some((vault) => vault.id !== currentVaultId) ? 'No vaults match that search.' : 'No other vaults to link to yet.';
}

/** Picks another vault for a node to link to, or removes the node's link. */
export function VaultLinkDialog({ open, currentVaultId, vaults, loading, linkedVaultId, onPick, onRemove, onClose }: VaultLinkDialogProps) {
  const [query, setQuery] = useState('');
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!open) return;
    setQuery('');
    // At once, so keys typed straight after the opening shortcut land in the field.
    field.current?.focus();
  }, [open]);

  if (!open) return null;
  const listed = linkCandidates(vaults, currentVaultId, query);
  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') onClose();
    else if (event.key === 'Enter' && !loading && listed.length === 1) {
      event.preventDefault();
      onPick(listed[0]);
    }
  };

  return (
    <OverlayDialog title="Link to a vault" glyph={<FoldedMapGlyph />} className="mm-vault-link-dialog top-1/4 max-h-[60vh] w-96" onClose={onClose}>
      <input
        ref={field}
        type="search"
        className={`${EDITOR_FIELD} w-full`}
        placeholder="Search vaults…"
        aria-label="Search vaults…"
        value={query}
        onChange={(event) => setQuery(event.target.value)}
        onKeyDown={onFieldKey}
      />
      <div className="min-h-0 flex-1 overflow-y-auto">
        {loading ? (
          <p className="text-slate-400">Loading vaults…</p>
        ) : listed.length === 0 ? (
          <p className="text-slate-400">{emptyMessage(vaults, currentVaultId)}</p>
        ) : (
          <ul className="flex flex-col gap-1">
            {listed.map((vault) => {
              const linked = vault.id === linkedVaultId;
              return (
                <li key={vault.id}>
                  <button
                    type="button"
                    className={`mm-vault-link-item flex w-full items-center gap-2 rounded px-2 py-1.5 text-left hover:bg-surface-2${linked ? ' is-linked bg-surface-2' : ''}`}
                    onClick={() => onPick(vault)}
                  >
                    <span className="flex-1 truncate">{vault.title || '(untitled)'}</span>
                    {linked && <span className="rounded bg-accent px-1.5 text-xs text-white">linked</span>}
                  </button>
                </li>
              );
            })}
          </ul>
        )}
      </div>
      <footer className="flex justify-end gap-2">
        {linkedVaultId !== null && (
          <button type="button" className="rounded px-3 py-1 text-red-300 hover:bg-surface-2" onClick={onRemove}>
            Remove link
          </button>
        )}
        <button type="button" className="rounded bg-surface-2 px-3 py-1" onClick={onClose}>
          Cancel
        </button>
      </footer>
    </OverlayDialog>
  );
}
