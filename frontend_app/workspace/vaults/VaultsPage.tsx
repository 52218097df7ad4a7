import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useLocation, useNavigate } from '../../app/routing/router';
import { UnlockVaultModal } from '../../accounts/unlock/UnlockVaultModal';
import { ConfirmDialog } from '../../app/components/ConfirmDialog';
import { LogoWithName } from '../../app/components/VaultLogo';
import { useLabelLibrary } from '../../app/labels/useLabelLibrary';
import { SettingsDialog } from '../../app/settings/SettingsDialog';
import { TourStepOverlay } from '../../app/tour/TourStepOverlay';
import { useAuthStore } from '../../app/stores/authStore';
import { useModeStore } from '../../app/stores/modeStore';
import { useThemeStore } from '../../app/stores/themeStore';
import { encryptTitle } from '../../crypto';
import { ImportErrorBanners } from '../../formats/menus/ImportErrorBanners';
import { ImportMenu } from '../../formats/menus/ImportMenu';
import { useMapImport } from '../../formats/menus/useMapImport';
import { mindmapsApi } from '../../storage/mindmapsApi';
import { isShareLive, type ShareRecord, type StorageSummary } from '../../storage/records';
import { getStorageBackend } from '../../storage/storageBackend';
import { vaultApi } from '../../storage/vaultApi';
import { SupportBell } from '../../support/SupportBell';
import { LocalStorageFolderPanel } from './LocalStorageFolderPanel';
import { newMapDocument, storeImportedMapVault, storeNewBoardVault, storeNewMapVault } from './newVault';
import { NewVaultForm, useNewVaultForm } from './NewVaultForm';
import { SharingFilterCards } from './SharingFilterCards';
import { titleOpener } from './titleOpener';
import { useVaultPreviewStates } from './useVaultPreviewStates';
import { VaultCard } from './VaultCard';
import type { VaultListItem } from './vaultDrafts';
import { makeVaultDraft, maxVersionsOf, normalizeVaultColor, normalizeVaultLabels } from './vaultDrafts';
import { previewPanelStyles } from './previewPanelStyles';
import { filterRows, formatBytes, isImportedVault, localColourKey, localLabelsKey, readLocalLabels, searchResultLine, type SharingFilter } from './vaultRows';
import { settingsUpdate } from './vaultSettingsUpdate';
import { VaultTableRow } from './VaultTableRow';
import { WindowedVaultList } from './WindowedVaultList';
import { useVaultListTour, vaultListTourSteps } from './useVaultListTour';

const VersionHistoryPanel = lazy(() => import('../versions/VersionHistoryPanel').then((m) => ({ default: m.VersionHistoryPanel })));

const VIEW_KEY = 'qls-lobby-view';
const SHARE_REQUEST_SLICE = 50;
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
const messageOf = (err: unknown, fallback: string) => (err instanceof Error && err.message ? err.message : fallback);

/** The signed-in home: every vault of the account, created, imported, renamed, configured, opened and deleted here. */
export function VaultsPage() {
  const navigate = useNavigate();
  const location = useLocation();
  const sessionKeys = useAuthStore((s) => s.sessionKeys);
  const username = useAuthStore((s) => s.username);
  const logout = useAuthStore((s) => s.logout);
  const local = useModeStore((s) => s.mode) === 'local';
  const themeMode = useThemeStore((s) => s.mode);
  const labelLibrary = useLabelLibrary();
  const store = useMemo(() => getStorageBackend(local ? 'local' : 'server'), [local]);

  const [rows, setRows] = useState<VaultListItem[]>([]);
  const [loading, setLoading] = useState(true);
  const [pageError, setPageError] = useState('');
  // The error line sits above the list; a card's or row's action that failed may be screens below it.
  const pageErrorLine = useRef<HTMLParagraphElement>(null);
  useEffect(() => {
    if (pageError) pageErrorLine.current?.scrollIntoView?.({ block: 'nearest' });
  }, [pageError]);
  const [notice, setNotice] = useState('');
  const [summary, setSummary] = useState<StorageSummary | null>(null);
  const [summaryError, setSummaryError] = useState('');
  const [shares, setShares] = useState<ReadonlyMap<string, ShareRecord[]>>(new Map());
  const [view, setView] = useState<'grid' | 'table'>(() => (localStorage.getItem(VIEW_KEY) === 'table' ? 'table' : 'grid'));
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<SharingFilter>('none');
  const [newOpen, setNewOpen] = useState(false);
  const mapForm = useNewVaultForm(
    (keys, name) => storeNewMapVault(store, keys, name, newMapDocument(name)),
    (id) => `/vaults/${encodeURIComponent(id)}`,
  );
  const [importOpen, setImportOpen] = useState(false);
  const boardForm = useNewVaultForm(
    (keys, name) => storeNewBoardVault(store, keys, name, local),
    (id) => `/boards/${encodeURIComponent(id)}`,
  );
  const [settingsOpen, setSettingsOpen] = useState(false);
  const newMenuRef = useRef<HTMLDivElement>(null);
  const [pendingDelete, setPendingDelete] = useState<{ id: string; title: string | null } | null>(null);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const [renameValue, setRenameValue] = useState('');
  const [renaming, setRenaming] = useState(false);
  const [deletingId, setDeletingId] = useState<string | null>(null);
  const [historyFor, setHistoryFor] = useState<string | null>(null);
  const shareRun = useRef(0);
  // After the list has drawn: a thousand requests at once must not hold up its first paint.
  const [shareCountsFor, setShareCountsFor] = useState<string[] | null>(null);

  useEffect(() => {
    if ((location.state as { welcome?: boolean } | null)?.welcome) {
      setNotice('Welcome — your vault is ready.');
      navigate(location.pathname + location.search, { replace: true, state: null });
    }
    // Only the first display reads the welcome state.
  }, []);

  const loadSummary = useCallback(async () => {
    try {
      setSummary(await store.getStorage());
      setSummaryError('');
    } catch (err) {
      setSummary(null);
      setSummaryError(messageOf(err, 'Failed to load storage summary'));
    }
  }, [store]);

  const loadShareCounts = useCallback(async (ids: string[]) => {
    const run = ++shareRun.current;
    const countOf = async (id: string) => {
      try {
        return [id, (await vaultApi.listShares(id)).filter(isShareLive)] as const;
      } catch {
        return [id, [] as ShareRecord[]] as const;
      }
    };
    // Starting a request costs the page's thread about a millisecond: a thousand go out in
    // slices, one task each, so that the page keeps answering the user meanwhile.
    const pending: Array<Promise<readonly [string, ShareRecord[]]>> = [];
    for (let start = 0; start < ids.length; start += SHARE_REQUEST_SLICE) {
      if (start > 0) await nextTask();
      if (run !== shareRun.current) return;
      pending.push(...ids.slice(start, start + SHARE_REQUEST_SLICE).map(countOf));
    }
    const entries = await Promise.all(pending);
    if (run === shareRun.current) setShares(new Map(entries));
  }, []);

  const loadVaults = useCallback(async () => {
    setLoading(true);
    setPageError('');
    const keys = useAuthStore.getState().sessionKeys;
    try {
      const listing = store.listVaults();
      // The service answers one after the other, and a summary of many vaults takes far longer
      // than the listing: it is asked for once the listing is in, and the rows never wait for it.
      void listing.then(loadSummary, loadSummary);
      const [listed, open] = await Promise.all([listing, keys ? titleOpener(keys.masterKey) : null]);
      const opened = await Promise.all(
        listed.map(async (listedRecord): Promise<VaultListItem> => {
          let title: string | null = null;
          let note = '';
          if (open) {
            title = await open(listedRecord.title_encrypted).catch(() => '(decryption error)');
            if (listedRecord.vault_note_encrypted) note = await open(listedRecord.vault_note_encrypted).catch(() => '');
          }
          const storedColour = local ? localStorage.getItem(localColourKey(listedRecord.id)) : null;
          const colour = normalizeVaultColor(storedColour ?? listedRecord.vault_color);
          // A local record has no labels: the ones this browser keeps count as its stored labels.
          const record = local && !listedRecord.vault_labels ? { ...listedRecord, vault_labels: readLocalLabels(localStorage, listedRecord.id) } : listedRecord;
          return makeVaultDraft(record, title, note, null, colour);
        }),
      );
      setRows(opened);
      setShares(new Map());
      if (!local && keys) setShareCountsFor(opened.map((row) => row.id));
    } catch (err) {
      setPageError(messageOf(err, 'Failed to load vaults'));
    } finally {
      setLoading(false);
    }
  }, [loadSummary, local, store]);

  useEffect(() => {
    if (!shareCountsFor) return;
    // After the frame that shows the rows, not before it.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => void loadShareCounts(shareCountsFor), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [loadShareCounts, shareCountsFor]);

  useEffect(() => {
    if (sessionKeys) void loadVaults();
    // A password change replaces the keys; the list stays as it is.
  }, [sessionKeys !== null, store]);

  useEffect(() => {
    if (!newOpen) return;
    const closeOnOutsidePress = (event: MouseEvent) => {
      if (!newMenuRef.current?.contains(event.target as Node)) setNewOpen(false);
    };
    document.addEventListener('mousedown', closeOnOutsidePress);
    return () => document.removeEventListener('mousedown', closeOnOutsidePress);
  }, [newOpen]);

  const mapImport = useMapImport(async (imported) => {
    const keys = useAuthStore.getState().sessionKeys;
    if (!keys) return;
    const id = await storeImportedMapVault(store, keys, imported.title, imported.document);
    navigate(`/vaults/${encodeURIComponent(id)}`);
  });

  const updateRow = useCallback((id: string, change: (row: VaultListItem) => VaultListItem) => {
    setRows((list) => list.map((row) => (row.id === id ? change(row) : row)));
  }, []);

  const startRename = useCallback((row: VaultListItem) => {
    setRenamingId(row.id);
    setRenameValue(row.title ?? '');
  }, []);
  const cancelRename = useCallback(() => setRenamingId(null), []);

  const renameValueRef = useRef(renameValue);
  renameValueRef.current = renameValue;
  const confirmRename = useCallback(
    async (id: string) => {
      const keys = useAuthStore.getState().sessionKeys;
      const trimmed = renameValueRef.current.trim();
      if (!keys || !trimmed) return;
      setRenaming(true);
      try {
        const sealed = await encryptTitle(trimmed, keys.masterKey);
        await store.updateMeta(id, { title_encrypted: sealed });
        updateRow(id, (row) => ({ ...row, title: trimmed, title_encrypted: sealed }));
        setRenamingId(null);
      } catch (err) {
        setPageError(messageOf(err, 'Rename failed'));
      } finally {
        setRenaming(false);
      }
    },
    [store, updateRow],
  );

  const setDraftColor = useCallback((id: string, color: string) => updateRow(id, (row) => ({ ...row, draftColor: normalizeVaultColor(color) })), [updateRow]);
  const setDraftNote = useCallback((id: string, note: string) => updateRow(id, (row) => (row.draftNote === note ? row : { ...row, draftNote: note })), [updateRow]);
  const setDraftMaxVersions = useCallback((id: string, value: number) => updateRow(id, (row) => ({ ...row, draftMaxVersions: maxVersionsOf(value) })), [updateRow]);
  const setDraftLabels = useCallback(
    (id: string, labels: string[]) => {
      const normalized = normalizeVaultLabels(labels);
      if (local) localStorage.setItem(localLabelsKey(id), JSON.stringify(normalized));
      updateRow(id, (row) => ({ ...row, draftLabels: normalized }));
    },
    [local, updateRow],
  );

  const saveVaultSettings = useCallback(
    async (row: VaultListItem) => {
      const keys = useAuthStore.getState().sessionKeys;
      if (!keys) return;
      updateRow(row.id, (current) => ({ ...current, metaSaving: true }));
      try {
        const { update, saved } = await settingsUpdate(row, local, (note) => encryptTitle(note, keys.masterKey));
        if (local) localStorage.setItem(localColourKey(row.id), row.draftColor);
        if (Object.keys(update).length > 0) await store.updateMeta(row.id, update);
        updateRow(row.id, (current) => ({ ...current, ...saved, metaSaving: false }));
      } catch (err) {
        updateRow(row.id, (current) => ({ ...current, metaSaving: false }));
        setPageError(messageOf(err, 'Failed to save vault settings'));
      }
    },
    [local, store, updateRow],
  );

  const deleteVault = async () => {
    if (!pendingDelete) return;
    const id = pendingDelete.id;
    setDeletingId(id);
    try {
      await store.deleteVault(id);
      setRows((list) => list.filter((row) => row.id !== id));
      void loadSummary();
      setPendingDelete(null);
    } catch (err) {
      setPageError(messageOf(err, 'Failed to delete vault'));
      setPendingDelete(null);
    } finally {
      setDeletingId(null);
    }
  };

  const pickView = (next: 'grid' | 'table') => {
    setView(next);
    localStorage.setItem(VIEW_KEY, next);
  };

  const shown = useMemo(() => filterRows(rows, search, filter, shares), [rows, search, filter, shares]);
  const previews = useVaultPreviewStates(rows, local, themeMode, sessionKeys, username, view === 'table' ? 'thumbnail' : 'card');
  const panelStyles = useMemo(() => previewPanelStyles(themeMode), [themeMode]);
  // Stable, so that drawing more rows or typing a search leaves the drawn rows alone.
  const openPath = useCallback((path: string) => navigate(path), [navigate]);
  const openShares = useCallback((id: string) => navigate(`/vaults/${encodeURIComponent(id)}?secure=shares`), [navigate]);
  const requestDelete = useCallback((id: string, title: string | null) => setPendingDelete({ id, title }), []);
  const usageOf = useMemo(() => new Map((summary?.vaults ?? []).map((usage) => [usage.id, usage])), [summary]);
  const sharedLists = [...shares.values()].filter((list) => list.length > 0);
  const activeShareTotal = sharedLists.reduce((total, list) => total + list.length, 0);
  const importedCount = rows.filter(isImportedVault).length;
  const noShares: ShareRecord[] = [];
  useVaultListTour({
    hasSessionKeys: sessionKeys !== null,
    loading,
    vaultCount: rows.length,
    menuOpen: newOpen || importOpen,
    gridView: view === 'grid',
  });
  const resultLine = loading ? null : searchResultLine(search, shown.length, rows.length);
  const attachments = summary?.attachment_count ?? 0;

  return (
    <main className="min-h-screen bg-surface text-slate-200">
      {!sessionKeys && <UnlockVaultModal onUnlocked={() => undefined} />}
      {/* A phone's width holds the header on one line with tighter spacing and a smaller name; a narrower one
          moves the controls onto a line of their own rather than squeezing their words. */}
      <header className="flex flex-wrap items-center gap-2 border-b border-slate-800 px-3 py-3 sm:gap-3 sm:px-4">
        <LogoWithName className="text-base sm:text-lg" size={28} />
        <div className="flex flex-1 items-center justify-end gap-2 sm:gap-3">
          {/* No width of its own, so a long name is cut short instead of pushing the controls down. */}
          <span className="hidden w-0 flex-1 truncate text-right text-sm text-slate-400 sm:block" title={username ?? undefined}>
            {username}
          </span>
          <SupportBell enabled={!local} />
          <button
            type="button"
            className="whitespace-nowrap rounded px-2 py-1 text-sm hover:bg-surface-2"
            title="Settings"
            aria-label="Settings"
            data-tour="settings-gear"
            data-testid="open-settings"
            onClick={() => setSettingsOpen(true)}
          >
            Settings
          </button>
          <button
            type="button"
            className="whitespace-nowrap rounded px-2 py-1 text-sm hover:bg-surface-2"
            title={local ? 'Lock this local profile' : 'Log out'}
            onClick={logout}
          >
            {local ? 'Lock this local profile' : 'Log out'}
          </button>
        </div>
      </header>
      <div className="mx-auto flex max-w-5xl flex-col gap-4 p-4">
        <div className="flex items-center gap-2">
          <h1 className="text-2xl font-semibold text-white">Your Vaults</h1>
          <div className="ml-auto flex gap-2" data-tour="import-vault">
            <ImportMenu
              disabled={!sessionKeys || mapImport.runningFormat !== null}
              importing={mapImport.runningFormat !== null}
              onImportFile={mapImport.importFile}
              open={importOpen}
              onOpenChange={setImportOpen}
            />
          </div>
          <div ref={newMenuRef} className="relative" data-tour="new-vault">
            <button
              type="button"
              className="rounded-lg bg-accent px-3 py-1.5 text-sm font-medium text-white disabled:opacity-40"
              title="Create a new vault or board"
              disabled={!sessionKeys}
              onClick={() => setNewOpen((open) => !open)}
            >
              New
            </button>
            {newOpen && (
              <div role="menu" className="absolute right-0 z-10 mt-1 w-64 rounded-lg border border-slate-700 bg-surface-1 p-1">
                {[
                  { label: 'Mind map', hint: 'Tree-based idea mapping', form: mapForm },
                  { label: 'Detective board', hint: 'Evidence board with cards & connections', form: boardForm },
                ].map(({ label, hint, form }) => (
                  <button
                    key={label}
                    type="button"
                    role="menuitem"
                    className="w-full rounded px-3 py-2 text-left hover:bg-surface-2"
                    onClick={() => {
                      setNewOpen(false);
                      form.show();
                    }}
                  >
                    <span className="block text-sm text-white">{label}</span>
                    <span className="block text-xs text-slate-400">{hint}</span>
                  </button>
                ))}
              </div>
            )}
          </div>
        </div>
        <ImportErrorBanners errors={mapImport.errors} />
        {local && <LocalStorageFolderPanel onChanged={() => void loadVaults()} />}
        {!local && (
          <SharingFilterCards
            activeShareTotal={activeShareTotal}
            sharedVaultCount={sharedLists.length}
            importedCount={importedCount}
            filter={filter}
            onFilterChange={setFilter}
          />
        )}
        {summary && (
          <section className="rounded-xl border border-slate-800 bg-surface-1 p-3 text-sm">
            <h2 className="font-medium text-white">Total storage used</h2>
            <p>{formatBytes(summary.total_bytes)} used in local offline storage</p>
            <p>{summary.vaults.length} vaults</p>
            {attachments > 0 && (
              <p>
                {attachments} attached file{attachments === 1 ? '' : 's'} using {formatBytes(summary.attachment_bytes ?? 0)}
              </p>
            )}
          </section>
        )}
        {summaryError && <p className="text-sm text-amber-400">Storage summary unavailable: {summaryError}</p>}
        {mapForm.open && (
          <NewVaultForm
            form={mapForm}
            heading="New vault"
            placeholder="Vault name..."
            createLabel="Create"
            failure={(error) => (
              <div role="alert" className="mt-2 rounded border border-red-500/40 bg-red-500/10 p-2 text-sm text-red-400">
                <p>Create failed</p>
                <p>{error}</p>
              </div>
            )}
          />
        )}
        {boardForm.open && (
          <NewVaultForm
            form={boardForm}
            heading="New evidence board"
            placeholder="Board name..."
            createLabel="Create board"
            failure={(error) => (
              <p role="alert" className="mt-2 text-sm text-red-400">
                {error}
              </p>
            )}
          />
        )}
        {pageError && (
          <p ref={pageErrorLine} role="alert" className="rounded border border-red-500/40 bg-red-500/10 p-2 text-sm text-red-400">
            {pageError}
          </p>
        )}
        {notice && <p className="rounded border border-emerald-500/40 bg-emerald-500/10 p-2 text-sm text-emerald-300">{notice}</p>}
        {!loading && rows.length > 0 && (
          <div className="flex items-center gap-2">
            <input
              className="flex-1 rounded bg-surface-2 px-2 py-1 text-sm text-white"
              placeholder="Search by name, note or label…"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
            {search && (
              <button type="button" title="Clear search" className="rounded px-2 text-sm hover:bg-surface-2" onClick={() => setSearch('')}>
                ×
              </button>
            )}
            <span data-tour="view-toggle" className="flex gap-1">
              <button type="button" title="Grid view" aria-pressed={view === 'grid'} className="rounded px-2 py-1 text-sm hover:bg-surface-2" onClick={() => pickView('grid')}>
                Grid
              </button>
              <button type="button" title="Table view" aria-pressed={view === 'table'} className="rounded px-2 py-1 text-sm hover:bg-surface-2" onClick={() => pickView('table')}>
                Table
              </button>
            </span>
          </div>
        )}
        {resultLine && <p className="text-sm text-slate-400">{resultLine}</p>}
        {loading ? (
          <p className="text-slate-400">Loading vaults...</p>
        ) : rows.length === 0 ? (
          <section className="rounded-xl border border-dashed border-slate-700 p-8 text-center">
            <p className="mb-3">No vaults yet.</p>
            <div className="flex justify-center gap-2">
              <button type="button" className="rounded bg-accent px-3 py-1 text-white disabled:opacity-40" disabled={!sessionKeys} onClick={mapForm.show}>
                Create your first vault
              </button>
              <button type="button" className="rounded border border-slate-700 px-3 py-1 disabled:opacity-40" disabled={!sessionKeys} onClick={() => setImportOpen(true)}>
                Import an existing file
              </button>
            </div>
          </section>
        ) : shown.length === 0 ? (
          <p>
            No vaults match your search.{' '}
            <button type="button" className="text-accent underline" onClick={() => setSearch('')}>
              Clear search
            </button>
          </p>
        ) : (
          (() => {
            const common = (row: VaultListItem) => ({
              map: row,
              usage: usageOf.get(row.id),
              isLocalMode: local,
              renamingId,
              renameValue,
              renaming,
              userLabels: labelLibrary.labels,
              activeShareCount: (shares.get(row.id) ?? noShares).length,
              previewState: previews.states.get(row.id),
              onNavigate: openPath,
              onStartRename: startRename,
              onRenameValueChange: setRenameValue,
              onRenameConfirm: confirmRename,
              onRenameCancel: cancelRename,
              onOpenHistory: setHistoryFor,
              onOpenShares: openShares,
              onDeleteRequest: requestDelete,
            });
            return (
              <WindowedVaultList
                view={view}
                rows={shown}
                onDrawn={previews.showFor}
                renderCard={(row) => (
                  <VaultCard
                    key={row.id}
                    {...common(row)}
                    previewPanelStyle={panelStyles.panel}
                    previewOverlayStyle={panelStyles.overlay}
                    previewOverlayBadgeStyle={panelStyles.overlayBadge}
                    onSetDraftColor={setDraftColor}
                    onSetDraftNote={setDraftNote}
                    onSetDraftLabels={setDraftLabels}
                    onSetDraftMaxVersions={setDraftMaxVersions}
                    onUpdateUserLabelColor={labelLibrary.updateLabelColor}
                    onAddUserLabel={labelLibrary.addLabel}
                    onSaveMeta={saveVaultSettings}
                  />
                )}
                renderRow={(row) => <VaultTableRow key={row.id} {...common(row)} />}
              />
            );
          })()
        )}
      </div>
      {historyFor && !local && (
        <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-950/70" onClick={() => setHistoryFor(null)}>
          <div className="max-h-[80vh]" onClick={(event) => event.stopPropagation()}>
            <Suspense fallback={null}>
              <VersionHistoryPanel
                vaultId={historyFor}
                className="mm-version-panel--modal max-h-[80vh] rounded-xl"
                onClose={() => setHistoryFor(null)}
                onLoad={(version) => {
                  const id = historyFor;
                  setHistoryFor(null);
                  navigate(`/vaults/${encodeURIComponent(id)}?version_id=${encodeURIComponent(version.version_id)}`);
                }}
                onDeleteVersion={async (versionId) => {
                  await mindmapsApi.deleteVersion(historyFor, versionId);
                  void loadSummary();
                }}
              />
            </Suspense>
          </div>
        </div>
      )}
      <SettingsDialog open={settingsOpen} onClose={() => setSettingsOpen(false)} initialTab="account" />
      <TourStepOverlay steps={vaultListTourSteps} />
      <ConfirmDialog
        open={pendingDelete !== null}
        title="Delete vault"
        message={`Permanently delete "${pendingDelete?.title ?? 'this vault'}" and all of its stored versions? This cannot be undone.`}
        confirmLabel="Delete vault"
        cancelLabel="Keep vault"
        danger
        busy={deletingId !== null}
        onConfirm={() => void deleteVault()}
        onClose={() => {
          if (deletingId === null) setPendingDelete(null);
        }}
      />
    </main>
  );
}
