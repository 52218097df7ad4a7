import { useMemo } from 'react';
import type { MapLayout } from '../core/layout';
import type { Point, PictureSizes } from '../../document';
import { AttachmentPreviewWindow } from '../../files/editor/AttachmentPreviewWindow';
import { PictureSizesDialog } from '../../files/editor/PictureSizesDialog';
import { VoiceRecordingSheet } from '../../files/editor/VoiceRecordingSheet';
import type { UploadProgress } from '../../files/nodeFileUpload';
import { NoteHoverCard } from '../../notes/NoteHoverCard';
import { NotesModal } from '../../notes/NotesModal';
import { renderNotesHtml } from '../../notes/renderNotesHtml';
import { visibleTextLines } from '../core/layout/nodeParts';
import { findNode } from '../core/tree';
import type { MapNode } from '../../document';
import type { NodeMedia } from './useNodeMedia';

interface NodeMediaPanelsProps {
  media: NodeMedia;
  root: MapNode;
  layout: MapLayout;
  pan: Point;
  zoom: number;
  labelColour: (name: string) => string | undefined;
  uploadProgress: UploadProgress | null;
  pictureSizes: PictureSizes;
  onPictureSizes: (sizes: PictureSizes) => void;
}

function UploadBadge({ text, progress }: { text: string; progress: UploadProgress | null }) {
  return (
    <div role="status" className="mm-upload-badge absolute left-1/2 top-3 z-20 flex -translate-x-1/2 flex-col gap-1 rounded-lg border border-slate-700 bg-surface-1/95 px-3 py-1.5 text-xs text-slate-100 shadow-lg">
      <span>{progress ? `${text} ${progress.label}` : text}</span>
      {progress && (
        <span className="h-1 w-48 overflow-hidden rounded bg-surface-2">
          <span className="block h-full bg-accent" style={{ width: `${Math.round(progress.fraction * 100)}%` }} />
        </span>
      )}
    </div>
  );
}

/** The notes window, hover card, file preview, voice sheet, picture sizes and upload badge over the map. */
export function NodeMediaPanels({ media, root, layout, pan, zoom, labelColour, uploadProgress, pictureSizes, onPictureSizes }: NodeMediaPanelsProps) {
  const p = media.panels;
  const notesNode = p.notesNode;
  const hoverNode = p.hover.nodeId && !media.notesOpen ? findNode(root, p.hover.nodeId)?.node : undefined;
  const hoverNote = typeof hoverNode?.notes === 'string' ? hoverNode.notes.trim() : '';
  const hoverBox = hoverNode ? layout.get(hoverNode.id) : undefined;
  const hoverHtml = useMemo(() => (hoverNote ? renderNotesHtml(hoverNote, false, p.noteFiles) : ''), [hoverNote, p.noteFiles]);
  const busyText = media.busy.pictureNode ? 'Adding the picture…' : media.busy.filesNode ? 'Encrypting dropped files…' : null;

  return (
    <>
      {notesNode && (
        <NotesModal
          nodeId={notesNode.id}
          nodeTitle={visibleTextLines(notesNode.text).find((line) => line.trim() !== '') ?? 'Untitled node'}
          hasNote={typeof notesNode.notes === 'string' && notesNode.notes.trim() !== ''}
          tags={(notesNode.tags ?? []).map((name) => ({ name, colour: labelColour(name) ?? 'var(--accent)' }))}
          files={p.notesFiles}
          previewAddresses={p.previewAddresses}
          canDeleteFiles={p.canUseFiles}
          uploadBusy={p.notes.uploadBusy}
          dropHighlight={p.notes.dropHighlight}
          currentText={p.notes.currentText}
          renderHtml={p.renderNoteHtml}
          saveStatus={p.notes.saveStatus}
          view={p.notesView}
          onViewChange={p.setNotesView}
          editorRef={p.notes.editor}
          resolveImageUrl={p.resolveNoteImageUrl}
          onClose={p.notes.closeNotes}
          onDragOver={p.dropOnNotes.onDragOver}
          onDragLeave={p.dropOnNotes.onDragLeave}
          onDrop={p.dropOnNotes.onDrop}
          onPaste={p.dropOnNotes.onPaste}
          onOpenFile={(file) => void p.preview.openAttachmentPreview(file)}
          onOpenFileId={p.openFileById}
          onDeleteFile={(file) => void p.notes.removeNoteAttachment(file)}
          onAddFiles={(chosen) => void p.notes.addFilesToNotes(chosen)}
          onMarkdownAction={p.notes.runMarkdownAction}
          onTextChange={p.notes.onTextChange}
          onToggleTask={p.notes.toggleNoteTask}
          onDeleteNote={p.notes.deleteNotes}
        />
      )}
      {hoverNode && hoverBox && hoverNote && (
        <NoteHoverCard
          node={hoverNode}
          box={hoverBox}
          pan={pan}
          zoom={zoom}
          html={hoverHtml}
          onEnter={p.hover.enterCard}
          onLeave={p.hover.leaveCard}
          onOpenFile={p.openFileById}
        />
      )}
      <AttachmentPreviewWindow preview={p.preview.preview} onClose={p.preview.closeAttachmentPreview} />
      {p.voiceOpen && <VoiceRecordingSheet recorder={p.recorder} onSave={p.saveVoiceNote} onClose={p.closeVoice} />}
      {p.sizesOpen && <PictureSizesDialog sizes={pictureSizes} onChange={onPictureSizes} onClose={p.closeSizes} />}
      {busyText && <UploadBadge text={busyText} progress={uploadProgress} />}
      <input
        ref={p.pictureInput}
        type="file"
        accept="image/*"
        hidden
        data-testid="picture-file-input"
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          if (file) p.takeChosenPicture(file);
        }}
      />
      <input
        ref={p.filesInput}
        type="file"
        multiple
        hidden
        data-testid="attach-file-input"
        onChange={(event) => {
          const chosen = [...(event.target.files ?? [])];
          event.target.value = '';
          if (chosen.length > 0) p.attachChosenFiles(chosen);
        }}
      />
    </>
  );
}
