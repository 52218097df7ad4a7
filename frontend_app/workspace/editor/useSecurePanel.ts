import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useAuthStore } from '../../app/stores/authStore';
import { saveExportFile } from '../../formats/saveExportFile';
import { publicationApi, type AccountBrand } from '../../publishing/publicationApi';
import type { PublicationRecord } from '../../publishing/publicationTypes';
import { publishMap } from '../../publishing/publishMap';
import type { AttachmentRecord, ShareRecord } from '../../storage/records';
import { vaultApi } from '../../storage/vaultApi';
import { forEachNode, ROOT_ID, type MapDocument, type NodeAttachmentRef } from '../document';
import { fetchVaultFile, mergeServerAttachments, OCTET_STREAM, sealAndUploadFile, visibleFiles } from '../files';
import type { useVaultFiles } from '../files/useVaultFiles';
import type { NodeOption, PublishChoice, SecureTab, UploadState } from '../secure/securePanelTypes';
import { createShareExport, shareFormProblem, type ShareExportForm } from '../sharing/shareExport';
import { shownText } from './core/layout';

const STATUS_MS = 3000;
const COPY_STATUS_MS = 2000;
const SAVED_MS = 4000;
const SECURE_TABS: readonly SecureTab[] = ['attachments', 'shares', 'publish'];

function messageOr(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message ? failure.message : fallback;
}

interface SecurePanelOptions {
  vaultId: string;
  local: boolean;
  vaultFiles: ReturnType<typeof useVaultFiles>;
  /** The map as the editor holds it now. */
  currentDocument: () => MapDocument | null;
  /** The title to publish and share under: the typed one, else the saved one. */
  currentTitle: () => string;
  selectedNodeId: string | null;
  /** The `secure` query of the page address, which opens the panel on a tab. */
  requestedTab: string | null;
  showStatus: (ms: number) => void;
}

/** Every node but the root, named by its text as the map shows it: without its attachment lines. */
export function nodeOptionsOf(document: MapDocument | null): NodeOption[] {
  if (!document) return [];
  const options: NodeOption[] = [];
  forEachNode(document.root, (node) => {
    if (node.id === ROOT_ID) return;
    const text = shownText(node.text);
    options.push({ id: node.id, label: text || 'Untitled node' });
  });
  return options;
}

/** The previews the map's node entries name for a file. */
function previewIdsOf(document: MapDocument | null, fileId: string): string[] {
  const ids = new Set<string>();
  if (document) {
    forEachNode(document.root, (node) => {
      for (const entry of (node.attachments ?? []) as NodeAttachmentRef[]) {
        if (entry.attachment_id === fileId && entry.preview_attachment_id) ids.add(entry.preview_attachment_id);
      }
    });
  }
  return [...ids];
}

/**
 * The editor page's side of the secure panel: the vault's files, share exports and publication,
 * and every action the panel and the editor's keys ask for. Nothing here runs in local mode.
 */
export function useSecurePanel(options: SecurePanelOptions) {
  const { vaultId, local, vaultFiles, showStatus } = options;
  const latest = useRef(options);
  latest.current = options;

  const [open, setOpen] = useState(false);
  const [everOpened, setEverOpened] = useState(false);
  const [initialTab, setInitialTab] = useState<SecureTab>('attachments');
  const [shares, setShares] = useState<ShareRecord[]>([]);
  const [publication, setPublication] = useState<PublicationRecord | null>(null);
  const [accountBrand, setAccountBrand] = useState<AccountBrand | null>(null);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const [notice, setNotice] = useState('');
  const [uploadState, setUploadState] = useState<UploadState>({ busy: false, label: '' });
  const [shareBusy, setShareBusy] = useState(false);
  const [publishBusy, setPublishBusy] = useState(false);
  const noticeTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(noticeTimer.current), []);

  const usable = !local && vaultId !== '';
  const masterKey = () => useAuthStore.getState().sessionKeys?.masterKey ?? null;

  const refresh = useCallback(async () => {
    if (!usable || !masterKey()) return;
    setLoading(true);
    setError('');
    try {
      const [files, shareList, record] = await Promise.all([
        vaultApi.listAttachments(vaultId),
        vaultApi.listShares(vaultId),
        publicationApi.get(vaultId).catch(() => null),
      ]);
      vaultFiles.adoptRecords(files);
      setShares(shareList);
      setPublication(record);
    } catch (failure) {
      setError(messageOr(failure, 'Failed to load encrypted vault data'));
    } finally {
      setLoading(false);
    }
  }, [usable, vaultId, vaultFiles.adoptRecords]);

  const loadBrand = useCallback(() => {
    if (!usable) return;
    publicationApi.getBrand().then(setAccountBrand, () => setAccountBrand(null));
  }, [usable]);

  useEffect(() => {
    void refresh();
    loadBrand();
  }, [refresh, loadBrand]);

  const onOpenSecurePanel = useCallback(
    (tab: SecureTab) => {
      if (!usable) return;
      setInitialTab(tab);
      setOpen(true);
      setEverOpened(true);
      void refresh();
      if (tab === 'publish') loadBrand();
    },
    [usable, refresh, loadBrand],
  );

  const requested = options.requestedTab;
  useEffect(() => {
    if (requested && (SECURE_TABS as readonly string[]).includes(requested)) onOpenSecurePanel(requested as SecureTab);
  }, [requested, onOpenSecurePanel]);

  const attachments = useMemo(() => visibleFiles(vaultFiles.records), [vaultFiles.records]);
  const filesToCopy = async (): Promise<AttachmentRecord[]> =>
    attachments.length > 0 ? attachments : visibleFiles(await vaultApi.listAttachments(vaultId));

  const sharedDocument = (): MapDocument | null => {
    const document = latest.current.currentDocument();
    return document ? mergeServerAttachments(document, vaultFiles.byNode).document : null;
  };

  const onUploadFiles = async (files: File[]) => {
    const key = masterKey();
    if (!usable || !key) return;
    setUploadState({ busy: true, label: 'Encrypting files…' });
    setError('');
    const selected = latest.current.selectedNodeId;
    try {
      for (const file of files) {
        setUploadState({ busy: true, label: `Uploading ${file.name}…` });
        await sealAndUploadFile(
          {
            vaultId,
            bytes: new Uint8Array(await file.arrayBuffer()),
            name: file.name,
            contentType: file.type,
            nodeId: selected && selected !== ROOT_ID ? selected : null,
          },
          key,
        );
      }
      await refresh();
      showStatus(STATUS_MS);
    } catch (failure) {
      setError(messageOr(failure, 'Failed to upload attachment'));
    } finally {
      setUploadState({ busy: false, label: '' });
    }
  };

  const onDownloadAttachment = async (file: AttachmentRecord) => {
    const key = masterKey();
    if (!usable || !key) return;
    try {
      const opened = await fetchVaultFile(vaultId, file.id, key);
      const saved = await saveExportFile(new Blob([opened.bytes.slice()], { type: file.content_type || OCTET_STREAM }), file.name);
      // Only the desktop's save dialog leaves no trace of where the file went.
      if (saved.status === 'saved') flashNotice(`Saved — ${saved.path}`, SAVED_MS);
    } catch {
      setError('Failed to download attachment');
    }
  };

  const onDeleteAttachment = async (file: AttachmentRecord) => {
    if (!usable) return;
    try {
      for (const previewId of previewIdsOf(latest.current.currentDocument(), file.id)) {
        await vaultApi.deleteAttachment(vaultId, previewId);
      }
      await vaultApi.deleteAttachment(vaultId, file.id);
      await refresh();
    } catch {
      setError('Failed to delete attachment');
    }
  };

  const onAssignAttachmentNode = async (file: AttachmentRecord, nodeId: string | null) => {
    if (!usable) return;
    try {
      await vaultApi.updateAttachmentNode(vaultId, file.id, nodeId);
      vaultFiles.adoptRecords((records) => records.map((record) => (record.id === file.id ? { ...record, node_id: nodeId } : record)));
    } catch {
      setError('Failed to update attachment node');
    }
  };

  const onCreateShare = async (form: ShareExportForm) => {
    const key = masterKey();
    const document = sharedDocument();
    if (!usable || !key || !document) return;
    const problem = shareFormProblem(form);
    if (problem) {
      setError(problem);
      return;
    }
    setShareBusy(true);
    setError('');
    try {
      const files = form.includeAttachments ? await filesToCopy() : [];
      await createShareExport({ vaultId, title: latest.current.currentTitle(), document, form, files, masterKey: key });
      await refresh();
      showStatus(STATUS_MS);
    } catch (failure) {
      setError(messageOr(failure, 'Failed to create encrypted share'));
    } finally {
      setShareBusy(false);
    }
  };

  const flashNotice = (text: string, ms: number) => {
    setNotice(text);
    clearTimeout(noticeTimer.current);
    noticeTimer.current = setTimeout(() => setNotice(''), ms);
  };

  const onCopyShareUrl = async (share: ShareRecord) => {
    try {
      await navigator.clipboard.writeText(share.share_url);
      showStatus(STATUS_MS);
      flashNotice('Share link copied', STATUS_MS);
    } catch {
      setError('Clipboard write failed. Copy the share URL manually from the share list.');
    }
  };

  const onRevokeShare = async (share: ShareRecord) => {
    if (!usable) return;
    try {
      await vaultApi.revokeShare(vaultId, share.id);
      await refresh();
    } catch {
      setError('Failed to revoke share');
    }
  };

  const onPublish = async (choice: PublishChoice) => {
    const key = masterKey();
    const document = sharedDocument();
    if (!usable || !key || !document) return;
    setPublishBusy(true);
    setError('');
    try {
      const files = choice.includeAttachments ? await filesToCopy() : [];
      await publishMap({
        vaultId,
        title: latest.current.currentTitle() || 'Untitled map',
        document,
        includeAttachments: choice.includeAttachments,
        brandingMode: choice.brandingMode,
        files,
        masterKey: key,
      });
      await refresh();
      showStatus(STATUS_MS);
    } catch (failure) {
      setError(messageOr(failure, 'Failed to publish this map'));
    } finally {
      setPublishBusy(false);
    }
  };

  const onPublishNow = () =>
    void onPublish({
      includeAttachments: publication?.include_attachments ?? true,
      brandingMode: publication?.branding_mode ?? 'quorrelstead',
    });

  const onUnpublish = async () => {
    if (!usable) return;
    setPublishBusy(true);
    setError('');
    try {
      await publicationApi.unpublish(vaultId);
      await refresh();
      showStatus(STATUS_MS);
    } catch {
      setError('Failed to unpublish this map');
    } finally {
      setPublishBusy(false);
    }
  };

  const onCopyText = async (text: string, message: string) => {
    try {
      await navigator.clipboard.writeText(text);
      showStatus(COPY_STATUS_MS);
      flashNotice(message, COPY_STATUS_MS);
    } catch {
      setError('Could not copy to the clipboard.');
    }
  };

  const publishState = { published: publication?.status === 'available', busy: publishBusy };

  return {
    usable,
    everOpened,
    publishState,
    onOpenSecurePanel,
    onPublishNow,
    dialogProps: {
      notice,
      open,
      initialTab,
      attachments,
      shares,
      selectedNodeId: options.selectedNodeId,
      nodeOptions: open ? nodeOptionsOf(options.currentDocument()) : [],
      loading,
      error,
      uploadState,
      shareBusy,
      publication,
      publishBusy,
      canHideBranding: true,
      canUseCustomBranding: true,
      accountBrand,
      onClose: () => setOpen(false),
      onRefresh: () => void refresh(),
      onUploadFiles: (files: File[]) => void onUploadFiles(files),
      onDownloadAttachment: (file: AttachmentRecord) => void onDownloadAttachment(file),
      onDeleteAttachment: (file: AttachmentRecord) => void onDeleteAttachment(file),
      onAssignAttachmentNode: (file: AttachmentRecord, nodeId: string | null) => void onAssignAttachmentNode(file, nodeId),
      onCreateShare: (form: ShareExportForm) => void onCreateShare(form),
      onCopyShareUrl: (share: ShareRecord) => void onCopyShareUrl(share),
      onRevokeShare: (share: ShareRecord) => void onRevokeShare(share),
      onPublish: (choice: PublishChoice) => void onPublish(choice),
      onUnpublish: () => void onUnpublish(),
      onCopyText: (text: string, message: string) => void onCopyText(text, message),
    },
  };
}
