import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate, useParams } from '../../app/routing/router';
import { UnlockVaultModal } from '../../accounts/unlock/UnlockVaultModal';
import { useAuthStore } from '../../app/stores/authStore';
import { useModeStore } from '../../app/stores/modeStore';
import { getStorageBackend } from '../../storage/storageBackend';
import { mindmapsApi } from '../../storage/mindmapsApi';
import type { VaultDetail } from '../../storage/records';
import { failureMessage } from '../editor/page/vaultSession';
import { waitForRotation } from '../editor/page/waitForRotation';
import { dateLabel } from '../editor/page/versionLabel';
import { BoardCanvas, type BoardCanvasHandle, type PickedImage, type PickedPdf } from './BoardCanvas';
import { createBoardDocument, type BoardDocument } from './boardDocument';
import { attachmentIdOf, openBoardFile, pictureType, readFileAsDataUrl, uploadBoardFile } from './boardMedia';
import { storeBoardPreview } from './boardPreview';
import { BoardSaveQueue } from './boardSaveQueue';
import { NOT_A_BOARD_MESSAGE, openBoard, sealAndStoreBoard } from './boardSession';
import { renderPdfThumbnail } from './pdfThumbnail';

const SAVED_NOTICE_MS = 3000;
const DEFAULT_BOARD_TITLE = 'Evidence Board';

/** The page of one evidence board: open, show media, store every change two seconds after the last. */
export function BoardPage() {
  const { id = '' } = useParams();
  const navigate = useNavigate();
  const hasKeys = useAuthStore((s) => s.sessionKeys !== null);
  const signedIn = useAuthStore((s) => !!s.accessToken);
  const local = useModeStore((s) => s.mode) === 'local';
  const store = useMemo(() => getStorageBackend(local ? 'local' : 'server'), [local]);

  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const [notice, setNotice] = useState('');
  const [title, setTitle] = useState('');
  const [versionLabel, setVersionLabel] = useState('');
  const [document, setDocument] = useState<BoardDocument | null>(null);
  const [resolvedMedia, setResolvedMedia] = useState<Record<string, string>>({});
  const [dirty, setDirty] = useState(false);

  const editor = useRef<BoardCanvasHandle>(null);
  const titleRef = useRef('');
  titleRef.current = title;
  const objectUrls = useRef<string[]>([]);
  const noticeTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const previewChain = useRef<Promise<void>>(Promise.resolve());
  const loadRun = useRef(0);

  useEffect(
    () => () => {
      clearTimeout(noticeTimer.current);
      for (const url of objectUrls.current) URL.revokeObjectURL(url);
    },
    [],
  );

  const addResolved = useCallback((entries: Record<string, string>) => {
    if (Object.keys(entries).length > 0) setResolvedMedia((current) => ({ ...current, ...entries }));
  }, []);

  const keepObjectUrl = (blob: Blob) => {
    const url = URL.createObjectURL(blob);
    objectUrls.current.push(url);
    return url;
  };

  const refreshVersionLabel = useCallback(
    (detail: VaultDetail) => {
      if (local) {
        setVersionLabel(dateLabel(detail.updated_at));
        return;
      }
      mindmapsApi
        .listVersions(id)
        .then((versions) => setVersionLabel(`v${Math.max(versions.length, detail.total_version_count ?? 0)}`))
        .catch(() => setVersionLabel(dateLabel(detail.updated_at)));
    },
    [id, local],
  );

  /** Downloads and opens the board's pictures and PDFs together; one that fails keeps its placeholder. */
  const resolveBoardMedia = useCallback(
    async (opened: BoardDocument) => {
      const keys = useAuthStore.getState().sessionKeys;
      if (!keys || local) return;
      const found: Record<string, string> = {};
      await Promise.all(
        opened.cards.map(async (item) => {
          if (item.type === 'card') return;
          const attachmentId = attachmentIdOf(item.src);
          if (!attachmentId) return;
          try {
            const file = await openBoardFile(id, attachmentId, keys.masterKey);
            if (item.type === 'image') {
              const url = URL.createObjectURL(new Blob([file.bytes.slice()], { type: pictureType(file.contentType) }));
              objectUrls.current.push(url);
              found[item.src] = url;
            } else {
              found[item.src] = (await renderPdfThumbnail(file.bytes)).thumbnail;
            }
          } catch {
            // Left out: the item keeps its placeholder and its reference.
          }
        }),
      );
      addResolved(found);
    },
    [addResolved, id, local],
  );

  const loadBoard = useCallback(async () => {
    const keys = useAuthStore.getState().sessionKeys;
    if (!keys || !id) {
      setLoading(false);
      return;
    }
    const run = ++loadRun.current;
    setLoading(true);
    setError('');
    try {
      const opened = await openBoard(store, id, keys, local);
      if (run !== loadRun.current) return;
      setTitle(opened.title);
      setDocument(opened.document);
      setNotice(opened.notice);
      void resolveBoardMedia(opened.document);
      refreshVersionLabel(opened.detail);
    } catch (err) {
      if (run !== loadRun.current) return;
      if (err instanceof Error && err.message === NOT_A_BOARD_MESSAGE) {
        navigate(`/vaults/${encodeURIComponent(id)}`, { replace: true });
        return;
      }
      setError(failureMessage(err, 'Failed to load board'));
    } finally {
      if (run === loadRun.current) setLoading(false);
    }
  }, [id, local, navigate, refreshVersionLabel, resolveBoardMedia, store]);

  // Without keys the page shows the unlock prompt and stays "loading", so that no empty board
  // flashes up between the unlock and the load.
  useEffect(() => {
    if (hasKeys) void loadBoard();
  }, [id, hasKeys]);

  /** Seals a capture of the canvas as the board's only (dark) preview; every failure is silent. */
  const uploadBoardPreview = useCallback(
    (saved: BoardDocument) => {
      const keys = useAuthStore.getState().sessionKeys;
      if (!keys || local) return;
      previewChain.current = previewChain.current
        .then(async () => {
          const capture = await editor.current?.captureCanvas();
          if (!capture) return;
          await storeBoardPreview(id, capture, saved, keys.masterKey);
        })
        .catch(() => {});
    },
    [id, local],
  );

  const saveQueue = useMemo(
    () =>
      new BoardSaveQueue(
        async (pending) => {
          setError('');
          setNotice('');
          clearTimeout(noticeTimer.current);
          // A password change re-seals every key: the save waits and then seals under the new ones.
          await waitForRotation();
          const keys = useAuthStore.getState().sessionKeys;
          if (!keys) throw new Error('Save failed');
          await sealAndStoreBoard(store, id, keys, pending, titleRef.current);
          uploadBoardPreview(pending);
          store
            .getVault(id)
            .then(refreshVersionLabel)
            .catch(() => {});
        },
        {
          onDirty: setDirty,
          onSaving: setSaving,
          onSaved: () => {
            setNotice('Saved');
            clearTimeout(noticeTimer.current);
            noticeTimer.current = setTimeout(() => setNotice(''), SAVED_NOTICE_MS);
          },
          onFailed: (err) => setError(failureMessage(err, 'Save failed')),
        },
      ),
    [id, refreshVersionLabel, store, uploadBoardPreview],
  );

  const scheduleBoardSave = useCallback(
    (next: BoardDocument) => {
      setDocument(next);
      saveQueue.schedule(next);
    },
    [saveQueue],
  );

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key.toLowerCase() !== 's' || !(event.ctrlKey || event.metaKey)) return;
      event.preventDefault();
      if (saveQueue.hasPending) void saveQueue.saveNow();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [saveQueue]);

  const addBoardPicture = useCallback(
    async (file: File): Promise<PickedImage> => {
      const keys = useAuthStore.getState().sessionKeys;
      if (local || !keys) {
        const dataUrl = await readFileAsDataUrl(file, 'Failed to read file');
        return { storedSrc: dataUrl, displaySrc: dataUrl };
      }
      const contentType = file.type || 'image/jpeg';
      const attachmentId = await uploadBoardFile(
        id,
        { name: file.name, contentType, role: 'board_image', bytes: new Uint8Array(await file.arrayBuffer()) },
        keys.masterKey,
      );
      const storedSrc = `attachment:${attachmentId}`;
      const displaySrc = keepObjectUrl(new Blob([file], { type: pictureType(contentType) }));
      addResolved({ [storedSrc]: displaySrc });
      return { storedSrc, displaySrc };
    },
    [addResolved, id, local],
  );

  const addBoardPdf = useCallback(
    async (file: File): Promise<PickedPdf> => {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const { thumbnail, pageCount } = await renderPdfThumbnail(bytes);
      const keys = useAuthStore.getState().sessionKeys;
      if (local || !keys) {
        const storedSrc = await readFileAsDataUrl(file, 'Failed to read PDF');
        return { storedSrc, thumbnailSrc: thumbnail, pageCount };
      }
      const attachmentId = await uploadBoardFile(
        id,
        { name: file.name, contentType: 'application/pdf', role: 'board_pdf', bytes },
        keys.masterKey,
      );
      const storedSrc = `attachment:${attachmentId}`;
      addResolved({ [storedSrc]: thumbnail });
      return { storedSrc, thumbnailSrc: thumbnail, pageCount };
    },
    [addResolved, id, local],
  );

  // A signed-in page without keys (after a reload) unlocks first, as the map editor does.
  if (!hasKeys && signedIn) return <UnlockVaultModal onUnlocked={() => undefined} />;
  if (!hasKeys) {
    return <div className="flex h-full min-h-screen items-center justify-center text-slate-300">Not authenticated</div>;
  }
  if (loading) {
    return (
      <div className="flex h-full min-h-screen flex-col items-center justify-center gap-3 text-slate-300">
        <div role="status" aria-label="Loading" className="h-8 w-8 animate-spin rounded-full border-4 border-accent border-t-transparent" />
        Loading board…
      </div>
    );
  }
  if (error && !document) {
    return (
      <div className="flex h-full min-h-screen flex-col items-center justify-center gap-3 px-6 text-center">
        <p className="text-red-400">{error}</p>
        <button type="button" className="rounded-md bg-accent px-4 py-1.5 text-sm text-white" onClick={() => void loadBoard()}>
          Retry
        </button>
      </div>
    );
  }
  return (
    <BoardCanvas
      ref={editor}
      title={title}
      versionLabel={versionLabel}
      data={document ?? createBoardDocument(title || DEFAULT_BOARD_TITLE)}
      isDirty={dirty}
      saving={saving}
      saveMsg={notice}
      error={error}
      resolvedImageSrcs={resolvedMedia}
      onPickImage={addBoardPicture}
      onPickPdf={addBoardPdf}
      onBack={() => navigate('/vaults')}
      onSave={scheduleBoardSave}
    />
  );
}
