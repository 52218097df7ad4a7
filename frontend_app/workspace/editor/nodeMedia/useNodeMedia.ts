import { useCallback, useEffect, useMemo, useRef, useState, type ClipboardEvent, type DragEvent, type MutableRefObject, type RefObject } from 'react';
import type { MapNode, NodeAttachmentRef, PicturePreset, Point } from '../../document';
import { useAttachmentPreview } from '../../files/editor/useAttachmentPreview';
import { useCanvasFileDrop } from '../../files/editor/useCanvasFileDrop';
import { useHiResPictures } from '../../files/editor/useHiResPictures';
import { useNodeFileActions } from '../../files/editor/useNodeFileActions';
import { usePicturePaste } from '../../files/editor/usePicturePaste';
import { useVoiceRecorder, voiceNoteFile } from '../../files/editor/useVoiceRecorder';
import type { NodeFileService } from '../../files/nodeFileServices';
import { buildAttachmentIndex, linkedAttachments } from '../../notes/attachmentIndex';
import { useNoteHover } from '../../notes/NoteHoverCard';
import type { NotesViewState } from '../../notes/NotesModal';
import { renderNotesHtml, type NoteFiles } from '../../notes/renderNotesHtml';
import { useNotesWindow } from '../../notes/useNotesWindow';
import type { LayoutBox, MapLayout } from '../core/layout';
import type { EditorState } from '../core/operations';
import { findNode } from '../core/tree';
import type { SceneStore } from '../render';

const ATTACHMENT_PREFIX = 'attachment://';
const FOCUS_EDITOR_MS = 20;

export interface NodeMediaHost {
  stateRef: MutableRefObject<EditorState>;
  root: MapNode;
  apply(change: (state: EditorState) => EditorState): void;
  showToast(text: string, durationMs?: number): void;
  files: NodeFileService | null;
  serviceFiles: ReadonlyMap<string, readonly NodeAttachmentRef[]>;
  layout: MapLayout;
  reachable: () => LayoutBox[];
  toCanvas: (clientX: number, clientY: number) => Point;
  scene: SceneStore;
  /** True while a node is renamed (pasting a picture then does nothing). */
  renaming: () => boolean;
}

/**
 * Notes, pictures and files of the map editor in one place: their state, the operations the keys,
 * toolbar and pointer call, and the props of the panels that show them.
 */
export function useNodeMedia(host: NodeMediaHost) {
  const hostRef = useRef(host);
  hostRef.current = host;
  const { stateRef, apply, showToast, files } = host;
  const serviceFilesOf = useCallback((id: string) => hostRef.current.serviceFiles.get(id) ?? [], []);

  const fileActions = useNodeFileActions({ stateRef, apply, showToast, files, serviceFilesOf });
  const preview = useAttachmentPreview(files, showToast);
  const notes = useNotesWindow({
    stateRef,
    apply,
    showToast,
    files,
    loadPreview: (reference) => void fileActions.loadAttachmentPreview(reference),
    forgetPreview: fileActions.forgetPreview,
  });
  const [notesView, setNotesView] = useState<NotesViewState>({ mode: 'write', detailsOpen: false });
  const hover = useNoteHover();
  const pictureForNode = useHiResPictures(host.layout, fileActions.previewAddresses);

  // --- Files the map knows and their previews ---------------------------------------------------
  const serviceList = useMemo(() => [...host.serviceFiles.values()].flat(), [host.serviceFiles]);
  const attachmentIndex = useMemo(() => buildAttachmentIndex(host.root, serviceList), [host.root, serviceList]);
  const { loadAttachmentPreview, previewAddresses } = fileActions;
  useEffect(() => {
    for (const reference of attachmentIndex.byId.values()) void loadAttachmentPreview(reference);
  }, [attachmentIndex, loadAttachmentPreview]);
  const noteFiles = useMemo<NoteFiles>(() => ({ index: attachmentIndex, previewAddress: (id) => previewAddresses.get(id) }), [attachmentIndex, previewAddresses]);
  const resolveNoteImageUrl = useCallback(
    (address: string) => (address.startsWith(ATTACHMENT_PREFIX) ? previewAddresses.get(address.slice(ATTACHMENT_PREFIX.length)) : address),
    [previewAddresses],
  );
  const openFileById = useCallback(
    (id: string) => {
      const reference = attachmentIndex.byId.get(id);
      if (reference) void preview.openAttachmentPreview(reference);
      else showToast('The full-size original is no longer available');
    },
    [attachmentIndex, preview, showToast],
  );

  // --- Notes ------------------------------------------------------------------------------------
  const openNotes = useCallback(
    (id: string = stateRef.current.selectedId, focusEditor = false) => {
      notes.openNotes(id);
      if (focusEditor) setTimeout(() => notes.editor.current?.focus(), FOCUS_EDITOR_MS);
    },
    [notes, stateRef],
  );
  const notesNode = notes.nodeId ? findNode(host.root, notes.nodeId)?.node : undefined;
  const notesFiles = useMemo(() => {
    if (!notesNode) return [];
    const merged = fileActions.filesOfNode(notesNode);
    return merged.length > 0 ? merged : linkedAttachments(typeof notesNode.notes === 'string' ? notesNode.notes : '', attachmentIndex);
  }, [notesNode, fileActions, attachmentIndex]);
  const renderNoteHtml = useCallback(
    () => renderNotesHtml(notes.currentText(), true, noteFiles),
    // The text version makes a new renderer when the text changed other than by typing.
    [noteFiles, notes.textVersion, notes.currentText],
  );
  const dropOnNotes = {
    onDragOver: (event: DragEvent) => {
      if (!files || ![...event.dataTransfer.types].includes('Files')) return;
      event.preventDefault();
      notes.setDropHighlight(true);
    },
    onDragLeave: (event: DragEvent) => {
      const next = event.relatedTarget;
      if (next instanceof Node && (event.currentTarget as Node).contains(next)) return;
      notes.setDropHighlight(false);
    },
    onDrop: (event: DragEvent) => {
      if (!files) return;
      event.preventDefault();
      const dropped = [...event.dataTransfer.files];
      if (dropped.length === 0) notes.setDropHighlight(false);
      else void notes.addFilesToNotes(dropped);
    },
    onPaste: (event: ClipboardEvent) => {
      if (!files) return;
      const pasted = [...event.clipboardData.items].filter((item) => item.kind === 'file').map((item) => item.getAsFile()).filter((f): f is File => !!f);
      if (pasted.length === 0) return;
      event.preventDefault();
      void notes.addFilesToNotes(pasted);
    },
  };

  // --- Pictures -----------------------------------------------------------------------------------
  const openFullPicture = useCallback(
    (nodeId: string) => {
      const node = findNode(stateRef.current.root, nodeId)?.node;
      const id = node?.image?.attachment_id;
      if (!node || !id) {
        showToast('This picture has no full-size copy stored');
        return;
      }
      const reference = fileActions.filesOfNode(node).find((entry) => entry.attachment_id === id);
      if (!reference) showToast('The full-size original is no longer available');
      else void preview.openAttachmentPreview(reference);
    },
    [fileActions, preview, showToast, stateRef],
  );
  const takePastedPicture = useCallback(
    (file: File) => {
      const id = stateRef.current.selectedId;
      if (!findNode(stateRef.current.root, id)) showToast('Select a node to put the picture on');
      else void fileActions.addPictureToNode(id, file);
    },
    [fileActions, showToast, stateRef],
  );
  usePicturePaste({ enabled: () => notes.nodeId === null && !hostRef.current.renaming(), take: takePastedPicture });

  const pictureAddress = useCallback(
    (nodeId: string, width: number, height: number) => pictureForNode(hostRef.current.layout.get(nodeId)?.node.image?.attachment_id, width, height),
    [pictureForNode],
  );

  // --- Drops on the canvas -----------------------------------------------------------------------
  const canvasDrop = useCanvasFileDrop({
    boxes: () => hostRef.current.reachable(),
    toCanvas: (x, y) => hostRef.current.toCanvas(x, y),
    markTarget: (id) => hostRef.current.scene.set({ dropTargetId: id }),
    drop: (id, dropped) => void fileActions.dropFilesOnNode(id, dropped),
    enabled: () => hostRef.current.files !== null,
  });

  // --- Choosers, voice notes and sizes -------------------------------------------------------------
  const pictureInput = useRef<HTMLInputElement>(null) as RefObject<HTMLInputElement>;
  const filesInput = useRef<HTMLInputElement>(null) as RefObject<HTMLInputElement>;
  const recorder = useVoiceRecorder(showToast);
  const [voiceOpen, setVoiceOpen] = useState(false);
  const [sizesOpen, setSizesOpen] = useState(false);
  const saveVoiceNote = useCallback(() => {
    if (!recorder.clip) return;
    const file = voiceNoteFile(recorder.clip, recorder.name);
    setVoiceOpen(false);
    recorder.reset();
    void fileActions.attachFilesToSelected([file]);
  }, [recorder, fileActions]);

  /** What the keys, the toolbar and the narrow-screen controls call. */
  const actions = useMemo(
    () => ({
      openNotes,
      closeNotes: notes.closeNotes,
      commitNotes: notes.commitNow,
      chooseImage: () => pictureInput.current?.click(),
      chooseFiles: () => {
        if (stateRef.current.selectedId === 'root') showToast('Select a node other than the root to attach files');
        else filesInput.current?.click();
      },
      addPictureToNode: fileActions.addPictureToNode,
      attachFilesToSelected: fileActions.attachFilesToSelected,
      openFullPicture,
      setPictureSize: (size: PicturePreset) => fileActions.setPictureSize(stateRef.current.selectedId, size),
      removePicture: () => fileActions.removePicture(stateRef.current.selectedId),
      openPictureSizes: () => setSizesOpen(true),
      openVoiceRecorder: () => {
        if (stateRef.current.selectedId !== 'root') setVoiceOpen(true);
      },
    }),
    [openNotes, notes.closeNotes, notes.commitNow, fileActions, openFullPicture, showToast, stateRef],
  );

  return {
    actions,
    notesOpen: notes.open,
    pictureAddress,
    canvasHandlers: { ...canvasDrop, ...hover.canvasHandlers },
    busy: fileActions.busy,
    panels: {
      notes,
      notesNode,
      notesFiles,
      notesView,
      setNotesView,
      renderNoteHtml,
      resolveNoteImageUrl,
      dropOnNotes,
      previewAddresses,
      hover,
      noteFiles,
      openFileById,
      preview,
      pictureInput,
      filesInput,
      recorder,
      voiceOpen,
      closeVoice: () => setVoiceOpen(false),
      saveVoiceNote,
      sizesOpen,
      closeSizes: () => setSizesOpen(false),
      canUseFiles: files !== null,
      takeChosenPicture: (file: File) => void fileActions.addPictureToNode(stateRef.current.selectedId, file),
      attachChosenFiles: (chosen: File[]) => void fileActions.attachFilesToSelected(chosen),
    },
  };
}

export type NodeMedia = ReturnType<typeof useNodeMedia>;
