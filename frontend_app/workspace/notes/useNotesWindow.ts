import { useCallback, useEffect, useRef, useState, type MutableRefObject } from 'react';
import type { MapNode, NodeAttachmentRef } from '../document';
import * as ops from '../editor/core/operations';
import type { EditorState } from '../editor/core/operations';
import { findNode } from '../editor/core/tree';
import type { NodeFileService } from '../files/nodeFileServices';
import type { NoteEditorHandle, NoteText } from './editor/NoteEditor';
import { fileLinkLines, MARKDOWN_ACTIONS, newLinesOnly, withoutFileLines, type MarkdownAction } from './markdownActions';
import { NotesSaveStatus } from './notesSaveStatus';
import { toggleNthTask } from './taskLines';

export const NOTES_AUTOSAVE_MS = 600;

export interface NotesWindowHost {
  stateRef: MutableRefObject<EditorState>;
  apply(change: (state: EditorState) => EditorState): void;
  showToast(text: string, durationMs?: number): void;
  files: NodeFileService | null;
  /** Asks for the preview of a file just added. */
  loadPreview(reference: NodeAttachmentRef): void;
  forgetPreview(id: string): void;
}

const noteOf = (node: MapNode | undefined) => (typeof node?.notes === 'string' ? node.notes : '');

/**
 * The notes window's state and operations. The text typed lives in a ref and the save state in a
 * store of its own (a key press re-renders nothing but the save label); the text is turned into a
 * string only when something reads it, so a key press in a long note copies nothing. It is committed 600 ms after the last change, at once on closing and on demand.
 */
export function useNotesWindow(host: NotesWindowHost) {
  const hostRef = useRef(host);
  hostRef.current = host;
  const [nodeId, setNodeId] = useState<string | null>(null);
  const [saveStatus] = useState(() => new NotesSaveStatus());
  const [uploadBusy, setUploadBusy] = useState(false);
  const [dropHighlight, setDropHighlight] = useState(false);
  /** Bumped whenever the text changes other than by typing, so read mode renders it again. */
  const [textVersion, setTextVersion] = useState(0);
  const typed = useRef<NoteText>('');
  const nodeRef = useRef<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const editor: MutableRefObject<NoteEditorHandle | null> = useRef(null);

  const storedNote = (id: string) => noteOf(findNode(hostRef.current.stateRef.current.root, id)?.node);
  /** The current text as a string (read once per change, then kept). */
  const currentText = useCallback((): string => {
    const value = typed.current;
    if (typeof value === 'string') return value;
    const read = value.toString();
    typed.current = read;
    return read;
  }, []);

  const commitNow = useCallback(() => {
    clearTimeout(timer.current);
    const id = nodeRef.current;
    if (id) hostRef.current.apply((s) => ops.commitNotes(s, currentText(), id));
    saveStatus.set('saved');
  }, []);

  const onTextChange = useCallback(
    (value: NoteText) => {
      typed.current = value;
      const id = nodeRef.current;
      clearTimeout(timer.current);
      const sameAsStored = (stored: string) => stored.length === value.length && stored === currentText();
      if (!id || !findNode(hostRef.current.stateRef.current.root, id) || sameAsStored(storedNote(id))) {
        saveStatus.set('saved');
        return;
      }
      saveStatus.set('saving');
      timer.current = setTimeout(commitNow, NOTES_AUTOSAVE_MS);
    },
    [commitNow, currentText],
  );

  const openNotes = useCallback(
    (id: string) => {
      if (!findNode(hostRef.current.stateRef.current.root, id)) return;
      if (nodeRef.current && nodeRef.current !== id) commitNow();
      const note = storedNote(id);
      typed.current = note;
      nodeRef.current = id;
      setNodeId(id);
      saveStatus.set('saved');
      setTextVersion((v) => v + 1);
    },
    [commitNow],
  );

  const closeNotes = useCallback(() => {
    commitNow();
    nodeRef.current = null;
    setNodeId(null);
    setDropHighlight(false);
  }, [commitNow]);

  const deleteNotes = useCallback(() => {
    clearTimeout(timer.current);
    const id = nodeRef.current;
    if (id) hostRef.current.apply((s) => ops.commitNotes(s, '', id));
    typed.current = '';
    nodeRef.current = null;
    setNodeId(null);
    saveStatus.set('saved');
  }, []);

  const runMarkdownAction = useCallback((action: MarkdownAction) => {
    const { transform, placeholder } = MARKDOWN_ACTIONS[action];
    editor.current?.editSelection(transform, placeholder);
  }, []);

  const toggleNoteTask = useCallback((index: number) => {
    const toggled = toggleNthTask(currentText(), index);
    if (toggled === undefined) return;
    typed.current = toggled;
    editor.current?.replaceAll(toggled);
    onTextChange(toggled);
    setTextVersion((v) => v + 1);
  }, [onTextChange]);

  const addFilesToNotes = useCallback(async (files: readonly File[]) => {
    const { files: service, showToast } = hostRef.current;
    const id = nodeRef.current;
    if (!service || files.length === 0 || !id) {
      showToast('Attachments are unavailable in this mode');
      return;
    }
    setUploadBusy(true);
    try {
      const entries = await service.upload(id, files);
      if (entries.length === 0) return;
      const lines = newLinesOnly(fileLinkLines(entries), currentText());
      let note = currentText();
      if (lines.length > 0) {
        if (editor.current && nodeRef.current === id) {
          editor.current.insertBlock(lines.join('\n'));
          note = editor.current.getValue();
        } else {
          note = note.trim() === '' ? lines.join('\n') : `${note}\n${lines.join('\n')}`;
        }
      }
      clearTimeout(timer.current);
      hostRef.current.apply((s) => ops.addFilesToNote(s, id, entries, note));
      typed.current = note;
      saveStatus.set('saved');
      setTextVersion((v) => v + 1);
      for (const entry of entries) hostRef.current.loadPreview(entry);
      showToast(`${entries.length} ${entries.length === 1 ? 'file' : 'files'} added to notes`);
    } catch (error) {
      const reason = error instanceof Error && error.message ? ` — ${error.message}` : '';
      showToast(`File upload failed${reason}`, 4000);
    } finally {
      setUploadBusy(false);
      setDropHighlight(false);
    }
  }, []);

  const removeNoteAttachment = useCallback(async (reference: NodeAttachmentRef) => {
    const { files: service, showToast } = hostRef.current;
    const id = nodeRef.current;
    if (!service || !id) return;
    try {
      await service.delete(reference);
    } catch {
      showToast('Attachment delete failed');
      return;
    }
    const note = withoutFileLines(currentText(), reference.attachment_id);
    clearTimeout(timer.current);
    hostRef.current.apply((s) => ops.removeNoteFile(s, id, reference.attachment_id, note));
    typed.current = note;
    editor.current?.replaceAll(note);
    saveStatus.set('saved');
    setTextVersion((v) => v + 1);
    hostRef.current.forgetPreview(reference.attachment_id);
    showToast('Attachment removed');
  }, []);

  useEffect(() => () => clearTimeout(timer.current), []);

  return {
    nodeId,
    open: nodeId !== null,
    saveStatus,
    uploadBusy,
    dropHighlight,
    setDropHighlight,
    textVersion,
    editor,
    currentText,
    onTextChange,
    openNotes,
    closeNotes,
    commitNow,
    deleteNotes,
    runMarkdownAction,
    toggleNoteTask,
    addFilesToNotes,
    removeNoteAttachment,
  };
}

export type NotesWindowControl = ReturnType<typeof useNotesWindow>;
