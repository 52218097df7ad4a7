import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useLocation, useNavigate, useParams, useSearchParams } from '../../app/routing/router';
import { UnlockVaultModal } from '../../accounts/unlock/UnlockVaultModal';
import { encryptTitle } from '../../crypto';
import { notifyPendingWorkChanged, registerPendingWork } from '../../app/pendingWork';
import { useAuthStore } from '../../app/stores/authStore';
import { useModeStore } from '../../app/stores/modeStore';
import { mindmapsApi } from '../../storage/mindmapsApi';
import type { VaultDetail, VersionRecord } from '../../storage/records';
import { editorVaultStore } from './page/editorVaultStore';
import { OfflineSyncBanner, SyncedNotice } from './page/OfflineSyncBanner';
import { useOfflineSync } from './page/useOfflineSync';
import { isFollowableVaultId, type MapDocument } from '../document';
import { MindMapEditor, type MindMapEditorHandle } from './MindMapEditor';
import { dateLabel, dateTimeTooltip, openedVersionLabel } from './page/versionLabel';
import { failureMessage, NOT_A_MAP_MESSAGE, openStoredVersion, openVault, sealAndStoreVault } from './page/vaultSession';
import { waitForRotation } from './page/waitForRotation';
import { useVaultPreviewUpkeep } from './page/vaultPreviews';
import { loadLinkableVaults } from './page/linkableVaults';
import type { LinkableVault } from './controls/VaultLinkDialog';
import { latestVersionNumber } from '../versions/versionNumbers';
import { isBoardVault } from '../boards/boardSession';
import { exportMapDocument } from '../../formats/mapExport';
import { mergeServerAttachments } from '../files/vaultFileList';
import { useVaultFiles } from '../files/useVaultFiles';
import { useSecurePanel } from './useSecurePanel';

const EncryptedVaultDialog = lazy(() => import('../secure/EncryptedVaultDialog').then((m) => ({ default: m.EncryptedVaultDialog })));
const VersionHistoryPanel = lazy(() => import('../versions/VersionHistoryPanel').then((m) => ({ default: m.VersionHistoryPanel })));

const STATUS_MS = 3000;
const OLDER_VERSION_STATUS_MS = 5000;

/** The page of one open mind-map vault: unlock, load, save, rename, versions, and nothing lost on leaving. */
export function EditorPage() {
  const { id = '' } = useParams();
  const search = useSearchParams();
  const requestedVersion = search.get('version_id');
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const hasKeys = useAuthStore((s) => s.sessionKeys !== null);
  const local = useModeStore((s) => s.mode) === 'local';
  const store = useMemo(() => editorVaultStore(local), [local]);
  const previews = useVaultPreviewUpkeep(id, local);

  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState('');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const [status, setStatus] = useState(false);
  const [title, setTitle] = useState('');
  const [savedTitle, setSavedTitle] = useState('');
  const [renaming, setRenaming] = useState(false);
  const [initialDocument, setInitialDocument] = useState<MapDocument | null>(null);
  const [generation, setGeneration] = useState(0);
  const [versionLabel, setVersionLabel] = useState('');
  const [versionTooltip, setVersionTooltip] = useState('');
  const [versionDate, setVersionDate] = useState('');
  const [historyOpen, setHistoryOpen] = useState(false);
  const [loadingVersion, setLoadingVersion] = useState<string | null>(null);
  const [editorUnsaved, setEditorUnsaved] = useState(false);
  const [lastSaveFailed, setLastSaveFailed] = useState(false);
  const [savesStored, setSavesStored] = useState(0);
  const [linkableVaults, setLinkableVaults] = useState<LinkableVault[]>([]);
  const [linkableVaultsLoading, setLinkableVaultsLoading] = useState(false);
  const [selectedNodeId, setSelectedNodeId] = useState<string | null>(null);

  const vaultFiles = useVaultFiles(id, local);
  const editor = useRef<MindMapEditorHandle>(null);
  const isMap = useRef(true);
  const titleRef = useRef(title);
  titleRef.current = title;
  const savedTitleRef = useRef(savedTitle);
  savedTitleRef.current = savedTitle;
  const currentDocument = useRef<MapDocument | null>(null);
  const statusTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const loadRun = useRef(0);
  const labelRun = useRef(0);

  const titleChanged = title.trim() !== savedTitle.trim();
  const pending = useRef(false);
  pending.current = editorUnsaved || titleChanged || saving || lastSaveFailed;

  const showStatus = useCallback((ms: number) => {
    clearTimeout(statusTimer.current);
    setStatus(true);
    statusTimer.current = setTimeout(() => setStatus(false), ms);
  }, []);
  useEffect(() => () => clearTimeout(statusTimer.current), []);

  const secure = useSecurePanel({
    vaultId: id,
    local,
    vaultFiles,
    currentDocument: () => currentDocument.current,
    currentTitle: () => titleRef.current.trim() || savedTitleRef.current.trim(),
    selectedNodeId,
    requestedTab: search.get('secure'),
    showStatus,
  });

  /** Lists the versions for the label without waiting; an answer older than the last one asked for is dropped. */
  const refreshLabel = useCallback(
    (detail: VaultDetail, label: (versions: VersionRecord[]) => string) => {
      setVersionTooltip(dateTimeTooltip(detail.updated_at));
      setVersionDate(detail.updated_at);
      if (local) {
        setVersionLabel(dateLabel(detail.updated_at));
        return;
      }
      const run = ++labelRun.current;
      mindmapsApi
        .listVersions(id)
        .then((versions) => {
          if (run === labelRun.current) setVersionLabel(label(versions));
        })
        .catch(() => {
          if (run === labelRun.current) setVersionLabel(dateLabel(detail.updated_at));
        });
    },
    [id, local],
  );

  const loadVault = useCallback(
    async (versionId: string | null) => {
      const keys = useAuthStore.getState().sessionKeys;
      if (!keys || !id) return;
      const run = ++loadRun.current;
      setLoading(true);
      setLoadError('');
      try {
        const opened = await openVault(store, local ? null : mindmapsApi, id, keys, local ? null : versionId);
        if (run !== loadRun.current) return;
        if (isBoardVault(opened.detail, local)) {
          navigate(`/boards/${encodeURIComponent(id)}`, { replace: true });
          return;
        }
        isMap.current = opened.isMap;
        currentDocument.current = opened.document;
        setTitle(opened.title);
        setSavedTitle(opened.title);
        setInitialDocument(opened.document);
        setGeneration((g) => g + 1);
        setEditorUnsaved(false);
        setLastSaveFailed(false);
        setError('');
        const { detail } = opened;
        void previews.afterLoad(opened.document, detail.updated_at);
        refreshLabel(detail, (versions) =>
          openedVersionLabel(versions, versionId, detail.minio_version_id, detail.total_version_count),
        );
      } catch (err) {
        if (run === loadRun.current) setLoadError(failureMessage(err, 'Failed to load vault'));
      } finally {
        if (run === loadRun.current) setLoading(false);
      }
    },
    [id, local, navigate, previews, refreshLabel, store],
  );

  // Only a new vault or keys that were missing load again; a password change keeps the open map.
  useEffect(() => {
    if (hasKeys) void loadVault(requestedVersion);
  }, [id, hasKeys]);

  // Offline edits dropped for the service's version: show that version, not the dropped edits.
  const offlineSync = useOfflineSync(store, (vaultId) => {
    if (vaultId === id) void loadVault(null);
  });

  const saveVault = useCallback(
    async (document: MapDocument, givenTitle: string): Promise<boolean> => {
      if (!id || !useAuthStore.getState().sessionKeys) return false;
      if (!isMap.current) {
        setError(NOT_A_MAP_MESSAGE);
        return false;
      }
      setSaving(true);
      setError('');
      setStatus(false);
      const titleAtStart = titleRef.current;
      const storedTitle = givenTitle || titleRef.current;
      try {
        await waitForRotation();
        const keys = useAuthStore.getState().sessionKeys;
        if (!keys) throw new Error('Save failed');
        const { detail } = await sealAndStoreVault(store, id, keys, document, storedTitle);
        setLastSaveFailed(false);
        setSavesStored((count) => count + 1);
        setSavedTitle(storedTitle);
        if (titleRef.current === titleAtStart) setTitle(storedTitle);
        currentDocument.current = document;
        // Pictures follow the save; a failure there never turns a stored save into a failed one.
        void previews.afterSave(document, detail?.updated_at ?? new Date().toISOString());
        if (detail) refreshLabel(detail, (versions) => `v${latestVersionNumber(versions)}`);
        else {
          const savedAt = new Date().toISOString();
          setVersionLabel(dateLabel(savedAt));
          setVersionDate(savedAt);
        }
        showStatus(STATUS_MS);
        return true;
      } catch (err) {
        setError(failureMessage(err, 'Save failed'));
        setLastSaveFailed(true);
        return false;
      } finally {
        setSaving(false);
      }
    },
    [id, previews, refreshLabel, showStatus, store],
  );

  // Once a save has made the map the newest version, the address stops naming the older one it was
  // opened from, so a reload or a retry opens what was saved.
  useEffect(() => {
    if (savesStored === 0 || !search.has('version_id')) return;
    const rest = new URLSearchParams(search);
    rest.delete('version_id');
    const query = rest.toString();
    navigate(query ? `${pathname}?${query}` : pathname, { replace: true });
  }, [savesStored]);

  const renameVaultTitle = useCallback(async () => {
    const keys = useAuthStore.getState().sessionKeys;
    const trimmed = titleRef.current.trim();
    if (!id || !keys || !trimmed) return;
    setRenaming(true);
    setError('');
    try {
      await store.updateMeta(id, { title_encrypted: await encryptTitle(trimmed, keys.masterKey) });
      setSavedTitle(trimmed);
      showStatus(STATUS_MS);
    } catch (err) {
      setError(failureMessage(err, 'Rename failed'));
    } finally {
      setRenaming(false);
    }
  }, [id, showStatus, store]);

  const loadStoredVersion = useCallback(
    async (version: VersionRecord) => {
      const keys = useAuthStore.getState().sessionKeys;
      if (!version.eph_classical_public || !id || !keys) return;
      setLoadingVersion(version.version_id);
      setError('');
      try {
        // Work not yet stored becomes the newest version first, so loading an older one loses nothing.
        if (pending.current && !(await editor.current?.saveNow())) return;
        const opened = await openStoredVersion(mindmapsApi, id, version, keys);
        isMap.current = opened.isMap;
        currentDocument.current = opened.document;
        setInitialDocument(opened.document);
        setGeneration((g) => g + 1);
        setEditorUnsaved(false);
        setHistoryOpen(false);
        if (!version.is_latest) showStatus(OLDER_VERSION_STATUS_MS);
      } catch (err) {
        setError(failureMessage(err, 'Failed to load version'));
      } finally {
        setLoadingVersion(null);
      }
    },
    [id, showStatus],
  );

  const requestLinkableVaults = useCallback(async () => {
    const keys = useAuthStore.getState().sessionKeys;
    if (!keys) return;
    setLinkableVaultsLoading(true);
    setLinkableVaults(await loadLinkableVaults(store, keys.masterKey));
    setLinkableVaultsLoading(false);
  }, [store]);

  // Leaving with unsaved work saves first and leaves only when that save stored it.
  const leaveTo = useCallback(
    async (path: string) => {
      if (pending.current) {
        const stored = (await editor.current?.saveNow()) ?? false;
        if (!stored) return;
      }
      navigate(path);
    },
    [navigate],
  );

  useEffect(
    () =>
      registerPendingWork({
        isPending: () => pending.current,
        finish: async () => {
          await editor.current?.saveNow();
        },
      }),
    [],
  );
  useEffect(() => notifyPendingWorkChanged(), [editorUnsaved, titleChanged, saving, lastSaveFailed]);
  useEffect(() => {
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      if (!pending.current) return;
      event.preventDefault();
      event.returnValue = '';
    };
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => window.removeEventListener('beforeunload', onBeforeUnload);
  }, []);

  if (!hasKeys) return <UnlockVaultModal onUnlocked={() => undefined} />;
  if (loading) {
    return (
      <main className="flex h-screen items-center justify-center gap-3 bg-surface text-slate-300">
        <span className="h-5 w-5 animate-spin rounded-full border-2 border-slate-500 border-t-transparent" aria-hidden="true" />
        Decrypting vault…
      </main>
    );
  }
  if (loadError || !initialDocument) {
    return (
      <main className="flex h-screen flex-col items-center justify-center gap-4 bg-surface text-slate-200">
        <p role="alert" className="text-red-400">
          {loadError || 'Failed to load vault'}
        </p>
        <button type="button" className="rounded bg-accent px-4 py-1.5 text-white" onClick={() => void loadVault(requestedVersion)}>
          Retry
        </button>
      </main>
    );
  }

  return (
    <main className="flex h-screen flex-col bg-surface">
      {offlineSync && <OfflineSyncBanner sync={offlineSync} />}
      {offlineSync?.syncedNotice && <SyncedNotice />}
      <div className="flex min-h-0 flex-1">
        <div className="min-w-0 flex-1">
          <MindMapEditor
            key={`${id}:${generation}`}
            ref={editor}
            initialTree={initialDocument}
            title={title}
            onTitleChange={setTitle}
            onSave={saveVault}
            saving={saving}
            saveMsg={status}
            error={error}
            titleChanged={titleChanged}
            onRenameTitle={() => void renameVaultTitle()}
            renamingTitle={renaming}
            onBack={() => void leaveTo('/vaults')}
            versionLabel={versionLabel}
            versionTooltip={versionTooltip}
            onTreeChange={(document) => {
              // Shares and publications take the map with the service's files laid over its nodes.
              currentDocument.current = mergeServerAttachments(document, vaultFiles.byNode).document;
            }}
            onShowHistory={local ? undefined : () => setHistoryOpen((open) => !open)}
            historyOpen={historyOpen}
            onOpenVaultLink={(vaultId) => {
              if (isFollowableVaultId(vaultId)) void leaveTo(`/vaults/${encodeURIComponent(vaultId)}`);
            }}
            onUnsavedChange={setEditorUnsaved}
            vaultId={id}
            linkableVaults={linkableVaults}
            linkableVaultsLoading={linkableVaultsLoading}
            onRequestLinkableVaults={() => void requestLinkableVaults()}
            onExport={(row, document, baseName) =>
              exportMapDocument(row, document, baseName, { pageTitle: titleRef.current, versionLabel })
            }
            versionDate={versionDate}
            nodeFiles={hasKeys ? vaultFiles.services : null}
            externalNodeAttachments={vaultFiles.byNode}
            uploadProgress={vaultFiles.uploadProgress}
            onSelectionChange={setSelectedNodeId}
            securePanel={secure.usable ? secure.publishState : undefined}
            onOpenSecurePanel={secure.usable ? secure.onOpenSecurePanel : undefined}
            onPublishNow={secure.usable ? secure.onPublishNow : undefined}
          />
        </div>
        {secure.everOpened && (
          <Suspense fallback={null}>
            <EncryptedVaultDialog {...secure.dialogProps} />
          </Suspense>
        )}
        {historyOpen && !local && (
          <Suspense fallback={null}>
            <VersionHistoryPanel
              vaultId={id}
              className="mm-version-panel--overlay"
              onClose={() => setHistoryOpen(false)}
              onLoad={(version) => void loadStoredVersion(version)}
              loadingVersionId={loadingVersion}
              onDeleteVersion={(versionId) => mindmapsApi.deleteVersion(id, versionId)}
            />
          </Suspense>
        )}
      </div>
    </main>
  );
}
