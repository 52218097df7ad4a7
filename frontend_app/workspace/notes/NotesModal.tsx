import { forwardRef, lazy, Suspense, useEffect, useImperativeHandle, useLayoutEffect, useMemo, useRef, useState, type ClipboardEvent, type DragEvent, type MouseEvent } from 'react';
import type { NodeAttachmentRef } from '../document';
import { MARKDOWN_TOOLBAR, type MarkdownAction } from './markdownActions';
import type { NoteEditorHandle, NoteEditorProps, NoteText } from './editor/NoteEditor';
import { openClickedLink } from './noteLinks';
import { TASK_INDEX_ATTRIBUTE } from './renderNotesHtml';
import { useNotesSaveState, type NotesSaveStatus } from './notesSaveStatus';
import './notes.css';

const NoteEditor = lazy(() => import('./editor/NoteEditor'));

/** Kept while the map editor lives, also between openings. */
export interface NotesViewState {
  mode: 'write' | 'read';
  detailsOpen: boolean;
}

export interface NotesModalProps {
  nodeId: string;
  nodeTitle: string;
  hasNote: boolean;
  tags: readonly { name: string; colour: string }[];
  files: readonly NodeAttachmentRef[];
  previewAddresses: ReadonlyMap<string, string>;
  canDeleteFiles: boolean;
  uploadBusy: boolean;
  dropHighlight: boolean;
  /** The text as typed so far (also into the stand-in field while the editor loads). */
  currentText: () => string;
  /** The note rendered for read mode (asked for only in read mode). */
  renderHtml: () => string;
  saveStatus: NotesSaveStatus;
  view: NotesViewState;
  onViewChange: (view: NotesViewState) => void;
  editorRef: React.MutableRefObject<NoteEditorHandle | null>;
  resolveImageUrl: (address: string) => string | undefined;
  onClose: () => void;
  onDragOver: (event: DragEvent) => void;
  onDragLeave: (event: DragEvent) => void;
  onDrop: (event: DragEvent) => void;
  onPaste: (event: ClipboardEvent) => void;
  onOpenFile: (file: NodeAttachmentRef) => void;
  onOpenFileId: (id: string) => void;
  onDeleteFile: (file: NodeAttachmentRef) => void;
  onAddFiles: (files: File[]) => void;
  onMarkdownAction: (action: MarkdownAction) => void;
  onTextChange: (text: NoteText) => void;
  onToggleTask: (index: number) => void;
  onDeleteNote: () => void;
}

type EditorProps = Omit<NoteEditorProps, 'initialValue'> & { currentText: () => string };

/**
 * The editor, made with the text as it stands when its module has loaded; what was typed between
 * that render and the editor's creation is brought over too. The text is read once per node: a
 * render while typing copies nothing.
 */
const LoadedNoteEditor = forwardRef<NoteEditorHandle, EditorProps>(function LoadedNoteEditor({ currentText, ...props }, ref) {
  const editor = useRef<NoteEditorHandle>(null);
  useImperativeHandle(ref, () => editor.current!, []);
  const initialText = useMemo(() => currentText(), [currentText, props.docKey]);
  useLayoutEffect(() => {
    // The very same string unless keys came in between (then the editor takes them over).
    const text = currentText();
    if (text !== initialText) editor.current?.replaceAll(text);
  }, [currentText, initialText]);
  return <NoteEditor ref={editor} {...props} initialValue={initialText} />;
});

/** Takes what is typed while the editor's module loads, so no key press is lost; Escape is the window's. */
function LoadingEditor({ currentText, onChange }: { currentText: () => string; onChange: (text: NoteText) => void }) {
  const [text] = useState(currentText);
  return (
    <div className="mm-notes-loading">
      <p>Loading editor…</p>
      <textarea
        aria-label="Note"
        className="mm-notes-loading-input"
        autoFocus
        defaultValue={text}
        onFocus={(event) => event.currentTarget.setSelectionRange(text.length, text.length)}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}

function SaveStateLabel({ status }: { status: NotesSaveStatus }) {
  const state = useNotesSaveState(status);
  return <span className={`mm-notes-savestate mm-notes-savestate--${state}`}>{state === 'saving' ? 'Saving…' : 'Saved'}</span>;
}

const isAudio = (file: NodeAttachmentRef) => (file.content_type ?? '').startsWith('audio/');

function FileThumbnail({ file, address }: { file: NodeAttachmentRef; address: string | undefined }) {
  if (address) return <img src={address} alt="" className="mm-notes-file-thumb" />;
  if (isAudio(file)) return <span className="mm-notes-file-thumb mm-notes-file-thumb--glyph">🎙</span>;
  return <span className="mm-notes-file-thumb mm-notes-file-thumb--glyph">{file.preview_kind === 'image' ? 'IMG' : 'FILE'}</span>;
}

/** The notes window over the map: Markdown editor or rendered note, the node's labels and files. */
export function NotesModal(props: NotesModalProps) {
  const { view, onViewChange } = props;
  const fileInput = useRef<HTMLInputElement>(null);
  const dialog = useRef<HTMLDivElement>(null);
  const { onClose } = props;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'e') return;
      event.preventDefault();
      event.stopPropagation();
      const mode = view.mode === 'write' ? 'read' : 'write';
      onViewChange({ ...view, mode });
      if (mode === 'write') requestAnimationFrame(() => props.editorRef.current?.refresh());
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [view, onViewChange, props.editorRef]);

  // Escape closes the window wherever the focus is, as its close button says: the editor closes
  // it itself and marks the key handled, but read mode hides the editor and takes the focus with
  // it. A file previewed over the window keeps its own keys.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      const target = event.target instanceof Element ? event.target : null;
      if (target?.closest('[role="dialog"]') && !dialog.current?.contains(target)) return;
      onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);

  const html = useMemo(() => (view.mode === 'read' ? props.renderHtml() : ''), [view.mode, props.renderHtml]);

  const setMode = (mode: NotesViewState['mode']) => {
    onViewChange({ ...view, mode });
    if (mode === 'write') requestAnimationFrame(() => props.editorRef.current?.refresh());
  };

  const onPreviewClick = (event: MouseEvent) => {
    const target = event.target as HTMLElement;
    const index = target instanceof HTMLInputElement ? target.getAttribute(TASK_INDEX_ATTRIBUTE) : null;
    if (index !== null) {
      event.preventDefault();
      props.onToggleTask(Number(index));
      return;
    }
    openClickedLink(event, props.onOpenFileId);
  };

  const detailCount = props.tags.length + props.files.length;
  const fileLabel = props.files.length === 1 ? '1 file' : `${props.files.length} files`;
  return (
    <>
      <div className="mm-overlay fixed inset-0 z-40 bg-slate-950/50" onClick={props.onClose} />
      <div
        ref={dialog}
        role="dialog"
        aria-label="Notes"
        className={`mm-notes-modal${props.dropHighlight ? ' mm-notes-panel--drop' : ''}`}
        onDragOver={props.onDragOver}
        onDragLeave={props.onDragLeave}
        onDrop={props.onDrop}
        onPaste={props.onPaste}
      >
        <header className="mm-notes-header">
          <div className="mm-notes-title">
            <span className="truncate">{props.nodeTitle}</span>
            {props.hasNote && <span className="mm-notes-flag">Note</span>}
          </div>
          <SaveStateLabel status={props.saveStatus} />
          <div className="mm-notes-modes" role="group" aria-label="Mode">
            <button type="button" title="Write (Ctrl+E)" aria-pressed={view.mode === 'write'} onClick={() => setMode('write')}>
              Write
            </button>
            <button type="button" title="Read (Ctrl+E)" aria-pressed={view.mode === 'read'} onClick={() => setMode('read')}>
              Read
            </button>
          </div>
          <button type="button" className="mm-notes-close" title="Close (Esc)" aria-label="Close (Esc)" onClick={props.onClose}>
            ✕
          </button>
        </header>
        {view.mode === 'write' && (
          <div className="mm-notes-toolbar" role="toolbar" aria-label="Formatting">
            {MARKDOWN_TOOLBAR.map((entry) => (
              <span key={entry.action} className="contents">
                <button type="button" title={entry.title} onMouseDown={(event) => event.preventDefault()} onClick={() => props.onMarkdownAction(entry.action)}>
                  {entry.label}
                </button>
                {entry.separatorAfter && <span className="mm-notes-toolbar-sep" aria-hidden="true" />}
              </span>
            ))}
            <button type="button" title="Attach files" onClick={() => fileInput.current?.click()}>
              + File
            </button>
            <input
              ref={fileInput}
              type="file"
              multiple
              hidden
              data-testid="notes-file-input"
              onChange={(event) => {
                const chosen = [...(event.target.files ?? [])];
                event.target.value = '';
                if (chosen.length > 0) props.onAddFiles(chosen);
              }}
            />
            {props.uploadBusy && <span className="mm-notes-uploading">Uploading…</span>}
          </div>
        )}
        <div className="mm-notes-surface">
          <div className="mm-notes-editor-pane" hidden={view.mode !== 'write'}>
            <Suspense fallback={<LoadingEditor currentText={props.currentText} onChange={props.onTextChange} />}>
              <LoadedNoteEditor
                ref={props.editorRef}
                docKey={props.nodeId}
                currentText={props.currentText}
                placeholder="Start writing… Markdown renders as you type."
                onChange={props.onTextChange}
                onEscape={props.onClose}
                resolveImageUrl={props.resolveImageUrl}
              />
            </Suspense>
          </div>
          {view.mode === 'read' && (
            <div className="mm-notes-preview mm-notes-preview--full" onClick={onPreviewClick} dangerouslySetInnerHTML={{ __html: html }} />
          )}
        </div>
        <section className="mm-notes-details">
          <button type="button" className="mm-notes-details-toggle" aria-expanded={view.detailsOpen} onClick={() => onViewChange({ ...view, detailsOpen: !view.detailsOpen })}>
            <span className={`mm-notes-chevron${view.detailsOpen ? ' is-open' : ''}`} aria-hidden="true">
              ›
            </span>
            Details
            {detailCount > 0 && <span className="mm-notes-count">{detailCount}</span>}
          </button>
          {view.detailsOpen && (
            <div className="mm-notes-details-body">
              <div className="mm-notes-tags">
                {props.tags.length === 0 ? (
                  <span className="text-slate-400">No labels</span>
                ) : (
                  props.tags.map((tag) => (
                    <span key={tag.name} className="mm-notes-tag" style={{ backgroundColor: tag.colour }}>
                      {tag.name}
                    </span>
                  ))
                )}
              </div>
              {props.files.length > 0 && (
                <>
                  <h3 className="mm-notes-files-header">
                    Files on this node <span>{fileLabel}</span>
                  </h3>
                  <ul className="mm-notes-files">
                    {props.files.map((file) => (
                      <li key={file.attachment_id} className="mm-notes-file">
                        <button type="button" className="mm-notes-file-open" title={file.name} onClick={() => props.onOpenFile(file)}>
                          <FileThumbnail file={file} address={props.previewAddresses.get(file.attachment_id)} />
                          <span className="mm-notes-file-name">{file.name}</span>
                          <span className="mm-notes-file-size">{Math.max(1, Math.round(file.size_bytes / 1024))} KB</span>
                        </button>
                        {props.canDeleteFiles && (
                          <button type="button" className="mm-notes-file-delete" title="Delete attachment" aria-label="Delete attachment" onClick={() => props.onDeleteFile(file)}>
                            ✕
                          </button>
                        )}
                      </li>
                    ))}
                  </ul>
                </>
              )}
              <button type="button" className="mm-notes-delete" onClick={props.onDeleteNote}>
                Delete note
              </button>
            </div>
          )}
        </section>
      </div>
    </>
  );
}
