import { useCallback, useEffect, useMemo, useRef, useState, type MutableRefObject } from 'react';
import { ROOT_ID, type MapNode, type NodeAttachmentRef, type PicturePreset } from '../../document';
import * as ops from '../../editor/core/operations';
import type { EditorState } from '../../editor/core/operations';
import { findNode } from '../../editor/core/tree';
import { makeNodePicture } from '../../pictures/pictureCanvas';
import type { NodeFileService } from '../nodeFileServices';
import { mergeNodeAttachments } from '../vaultFileList';

export const LARGE_PICTURE_WARNING_COUNT = 50;

export interface NodeFileActionsHost {
  stateRef: MutableRefObject<EditorState>;
  apply(change: (state: EditorState) => EditorState): void;
  showToast(text: string, durationMs?: number): void;
  /** The vault's node files; null where files cannot be stored (no uploads, no previews). */
  files: NodeFileService | null;
  /** The service's files of a node (newest first). */
  serviceFilesOf(nodeId: string): readonly NodeAttachmentRef[];
}

/** What the editor shows while files of a node are worked on. */
export interface FileBusy {
  /** The node receiving a picture. */
  pictureNode: string | null;
  /** The node receiving dropped or chosen files. */
  filesNode: string | null;
}

const FAILURE_TOAST_MS = 4000;
const messageOf = (error: unknown) => (error instanceof Error && error.message ? error.message : '');
const withReason = (text: string, error: unknown) => (messageOf(error) ? `${text} — ${messageOf(error)}` : text);
const countText = (count: number) => `${count} encrypted ${count === 1 ? 'file' : 'files'} attached`;

/**
 * The editor's picture and file operations. Every operation that waits applies its result to the
 * tree as it stands when the wait ends, so edits made meanwhile are kept.
 */
export function useNodeFileActions(host: NodeFileActionsHost) {
  const hostRef = useRef(host);
  hostRef.current = host;
  const [previewAddresses, setPreviewAddresses] = useState<ReadonlyMap<string, string>>(() => new Map());
  const loading = useRef(new Set<string>());
  const failed = useRef(new Set<string>());
  const [busy, setBusy] = useState<FileBusy>({ pictureNode: null, filesNode: null });

  const nodeOf = (id: string): MapNode | undefined => findNode(hostRef.current.stateRef.current.root, id)?.node;

  const loadAttachmentPreview = useCallback(async (reference: NodeAttachmentRef) => {
    const { files } = hostRef.current;
    const id = reference.attachment_id;
    const wanted = (reference.content_type ?? '').startsWith('image/') || !!reference.preview_attachment_id || id.startsWith('local-');
    if (!files || !wanted || loading.current.has(id) || failed.current.has(id)) return;
    if (previewAddressesRef.current.has(id)) return;
    loading.current.add(id);
    try {
      const address = await files.previewAddress(reference);
      if (address) setPreviewAddresses((current) => new Map(current).set(id, address));
      else failed.current.add(id);
    } catch (error) {
      failed.current.add(id);
      hostRef.current.showToast(withReason('Failed to load node attachment preview', error), FAILURE_TOAST_MS);
    } finally {
      loading.current.delete(id);
    }
  }, []);
  const previewAddressesRef = useRef(previewAddresses);
  previewAddressesRef.current = previewAddresses;

  const forgetPreview = useCallback((id: string) => {
    hostRef.current.files?.forget(id);
    failed.current.delete(id);
    setPreviewAddresses((current) => {
      if (!current.has(id)) return current;
      const next = new Map(current);
      next.delete(id);
      return next;
    });
  }, []);

  const addPictureToNode = useCallback(async (nodeId: string, file: File) => {
    const { apply, showToast, files } = hostRef.current;
    let thumbnail;
    try {
      thumbnail = await makeNodePicture(file);
    } catch (error) {
      const reason = messageOf(error);
      showToast(reason.includes('too large') ? reason : 'That file is not an image the browser can read', FAILURE_TOAST_MS);
      return;
    }
    if (!files) {
      apply((s) => ops.setNodePicture(s, nodeId, { ...thumbnail, name: file.name }));
      showToast('Image added to node');
      return;
    }
    setBusy((b) => ({ ...b, pictureNode: nodeId }));
    try {
      let entries: NodeAttachmentRef[] = [];
      let uploadError: unknown = null;
      try {
        entries = await files.upload(nodeId, [file]);
      } catch (error) {
        uploadError = error;
      }
      if (!nodeOf(nodeId)) return;
      apply((s) => ops.setNodePicture(s, nodeId, { ...thumbnail, name: file.name, attachment_id: entries[0]?.attachment_id ?? null }, entries));
      for (const entry of entries) void loadAttachmentPreview(entry);
      if (entries.length > 0) showToast('Image added to node');
      else showToast(withReason('Image added — the full-size copy did not upload', uploadError), FAILURE_TOAST_MS);
    } catch (error) {
      showToast(withReason('Image upload failed', error), FAILURE_TOAST_MS);
    } finally {
      setBusy((b) => ({ ...b, pictureNode: null }));
    }
  }, [loadAttachmentPreview]);

  /** The node's own files united with the service's list for it. */
  const filesOfNode = useCallback(
    (node: MapNode) => mergeNodeAttachments(Array.isArray(node.attachments) ? node.attachments : [], hostRef.current.serviceFilesOf(node.id)),
    [],
  );

  const setPictureSize = useCallback((nodeId: string, size: PicturePreset) => {
    const { apply, stateRef, showToast } = hostRef.current;
    const before = stateRef.current;
    apply((s) => ops.setPictureSize(s, nodeId, size));
    if (stateRef.current === before || size === 'S') return;
    const count = ops.sizedPictureCount(stateRef.current.root);
    if (count === LARGE_PICTURE_WARNING_COUNT) showToast(`${count} large pictures — a map with many can get slow`, FAILURE_TOAST_MS);
  }, []);

  const removePicture = useCallback((nodeId: string) => {
    const { apply, stateRef, showToast } = hostRef.current;
    const before = stateRef.current;
    apply((s) => ops.removePicture(s, nodeId));
    if (stateRef.current !== before) showToast('Image removed from node');
  }, []);

  /** Uploads files for a node and appends them (text lines included); answers how many were attached. */
  const uploadAndAttach = useCallback(async (nodeId: string, files: readonly File[]): Promise<number> => {
    const service = hostRef.current.files!;
    setBusy((b) => ({ ...b, filesNode: nodeId }));
    try {
      const entries = await service.upload(nodeId, files);
      if (entries.length === 0) return 0;
      hostRef.current.apply((s) => ops.selectNode(ops.attachFilesToNode(s, nodeId, entries), nodeId));
      for (const entry of entries) void loadAttachmentPreview(entry);
      hostRef.current.showToast(countText(entries.length));
      return entries.length;
    } finally {
      setBusy((b) => ({ ...b, filesNode: null }));
    }
  }, [loadAttachmentPreview]);

  /** Files dropped on a node (or, off the nodes, on the selected node unless it is the root). */
  const dropFilesOnNode = useCallback(
    async (targetId: string | null, files: readonly File[]) => {
      const { stateRef, apply, showToast } = hostRef.current;
      if (!hostRef.current.files || files.length === 0) return;
      const nodeId = targetId ?? (stateRef.current.selectedId !== ROOT_ID ? stateRef.current.selectedId : null);
      const node = nodeId ? nodeOf(nodeId) : undefined;
      if (!nodeId || !node) return;
      if (files.length === 1 && files[0].type.startsWith('image/') && !node.image?.thumb) {
        apply((s) => ops.selectNode(s, nodeId));
        await addPictureToNode(nodeId, files[0]);
        return;
      }
      try {
        await uploadAndAttach(nodeId, files);
      } catch (error) {
        // A failed drop changes nothing; the reason is shown.
        showToast(messageOf(error) || 'Attachment upload failed', FAILURE_TOAST_MS);
      }
    },
    [addPictureToNode, uploadAndAttach],
  );

  /** Files from the attach command's chooser and from voice notes. */
  const attachFilesToSelected = useCallback(
    async (files: readonly File[]) => {
      const { stateRef, showToast } = hostRef.current;
      const nodeId = stateRef.current.selectedId;
      if (!hostRef.current.files || files.length === 0 || nodeId === ROOT_ID) return;
      try {
        if ((await uploadAndAttach(nodeId, files)) === 0) showToast('Attachment upload failed', FAILURE_TOAST_MS);
      } catch (error) {
        showToast(withReason('Attachment upload failed', error), FAILURE_TOAST_MS);
      }
    },
    [uploadAndAttach],
  );

  // Addresses are released with the editor.
  useEffect(() => () => {
    for (const id of previewAddressesRef.current.keys()) hostRef.current.files?.forget(id);
  }, []);

  return useMemo(
    () => ({
      previewAddresses,
      busy,
      loadAttachmentPreview,
      forgetPreview,
      addPictureToNode,
      filesOfNode,
      setPictureSize,
      removePicture,
      dropFilesOnNode,
      attachFilesToSelected,
    }),
    [previewAddresses, busy, loadAttachmentPreview, forgetPreview, addPictureToNode, filesOfNode, setPictureSize, removePicture, dropFilesOnNode, attachFilesToSelected],
  );
}

export type NodeFileActions = ReturnType<typeof useNodeFileActions>;
