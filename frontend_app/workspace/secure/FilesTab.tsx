import { useRef, useState } from 'react';
import { ConfirmDialog } from '../../app/components/ConfirmDialog';
import { sealedBoxContentLength } from '../../crypto';
import { formatPublicSize } from '../../publishing/publicFormat';
import type { AttachmentRecord } from '../../storage/records';
import { counted, type NodeOption, type UploadState } from './securePanelTypes';

const BADGE_COLOURS: ReadonlyArray<[readonly string[], string]> = [
  [['jpg', 'jpeg', 'png', 'gif', 'webp', 'svg'], '#10b981'],
  [['pdf'], '#ef4444'],
  [['doc', 'docx'], '#3b82f6'],
  [['xls', 'xlsx', 'csv'], '#22c55e'],
  [['mp4', 'mov', 'avi', 'webm'], '#8b5cf6'],
  [['zip', 'tar', 'gz', 'rar'], '#f59e0b'],
];

/** The type badge of a file name: the text after its last dot, and that extension's colour. */
export function fileBadge(name: string): { text: string; colour: string } {
  const dot = name.lastIndexOf('.');
  const extension = dot === -1 ? name : name.slice(dot + 1);
  const lower = extension.toLowerCase();
  const colour = BADGE_COLOURS.find(([extensions]) => extensions.includes(lower))?.[1] ?? '#64748b';
  return { text: extension.toUpperCase(), colour };
}

// The service records the size of what it stores: for a sealed file, the box around it.
function fileSize(file: AttachmentRecord): number {
  return file.encrypted === false ? file.size_bytes : sealedBoxContentLength(file.size_bytes);
}

function uploadedAt(value: string): string {
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return value;
  return date.toLocaleString(undefined, { day: '2-digit', month: '2-digit', year: 'numeric', hour: '2-digit', minute: '2-digit' });
}

interface FilesTabProps {
  attachments: readonly AttachmentRecord[];
  nodeOptions: readonly NodeOption[];
  uploadTarget: string;
  availableCount: number;
  uploadState: UploadState;
  loading: boolean;
  onUploadFiles: (files: File[]) => void;
  onDownloadAttachment: (file: AttachmentRecord) => void;
  onDeleteAttachment: (file: AttachmentRecord) => void;
  onAssignAttachmentNode: (file: AttachmentRecord, nodeId: string | null) => void;
}

export function FilesTab(props: FilesTabProps) {
  const picker = useRef<HTMLInputElement>(null);
  const [dragOver, setDragOver] = useState(false);
  const [deleting, setDeleting] = useState<AttachmentRecord | null>(null);
  const blocked = props.uploadState.busy || props.loading;

  const upload = (files: FileList | null) => {
    if (!files || files.length === 0 || blocked) return;
    props.onUploadFiles(Array.from(files));
  };

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <p className="text-sm text-slate-300">
          {props.availableCount === 0 ? 'No files yet' : counted(props.availableCount, 'encrypted file')}
        </p>
        <div className="flex items-center gap-3">
          <span className="text-xs text-slate-400">New files attach to {props.uploadTarget}</span>
          <button type="button" className="secure-btn secure-btn--primary" disabled={blocked} onClick={() => picker.current?.click()}>
            {props.uploadState.busy ? props.uploadState.label || 'Uploading…' : 'Upload file'}
          </button>
        </div>
        <input
          ref={picker}
          type="file"
          multiple
          hidden
          data-testid="vault-file-picker"
          onChange={(event) => {
            upload(event.target.files);
            event.target.value = '';
          }}
        />
      </div>
      <div
        className={`secure-dropzone${dragOver ? ' is-over' : ''}`}
        onDragOver={(event) => {
          event.preventDefault();
          if (!blocked) setDragOver(true);
        }}
        onDragLeave={() => setDragOver(false)}
        onDrop={(event) => {
          event.preventDefault();
          setDragOver(false);
          upload(event.dataTransfer.files);
        }}
      >
        <p className="font-medium text-slate-200">Drop files here to upload</p>
        <p className="text-xs text-slate-400">Files are encrypted before storage and attach to {props.uploadTarget}</p>
        <button type="button" className="secure-btn" disabled={blocked} onClick={() => picker.current?.click()}>
          Browse files
        </button>
      </div>
      {props.attachments.length === 0 ? (
        <div className="text-center text-sm text-slate-400">
          <p>No encrypted attachments yet</p>
          <p>Click "Upload file" to add encrypted files to this vault</p>
        </div>
      ) : (
        <div className="flex flex-col text-sm" role="table">
          <div className="secure-file-row secure-file-row--head" role="row">
            <span role="columnheader">Name</span>
            <span role="columnheader">Node</span>
            <span role="columnheader">Size</span>
            <span role="columnheader">Uploaded</span>
            <span />
          </div>
          {props.attachments.map((file) => {
            const badge = fileBadge(file.name);
            return (
              <div key={file.id} className="secure-file-row" role="row" data-file-id={file.id}>
                <div className="flex min-w-0 items-center gap-2">
                  <span className="secure-badge" style={{ color: badge.colour, background: `${badge.colour}22` }}>
                    {badge.text}
                  </span>
                  <div className="min-w-0">
                    <p className="truncate text-slate-200">{file.name}</p>
                    <p className="truncate text-xs text-slate-500">{file.content_type}</p>
                  </div>
                </div>
                <select
                  aria-label={`Node of ${file.name}`}
                  className="secure-select"
                  value={file.node_id ?? ''}
                  onChange={(event) => props.onAssignAttachmentNode(file, event.target.value || null)}
                >
                  <option value="">Vault root</option>
                  {props.nodeOptions.map((option) => (
                    <option key={option.id} value={option.id}>
                      {option.label}
                    </option>
                  ))}
                </select>
                <span className="text-slate-400">{formatPublicSize(fileSize(file))}</span>
                <span className="text-slate-400">{uploadedAt(file.uploaded_at)}</span>
                <span className="secure-row-actions">
                  <button type="button" className="secure-link" onClick={() => props.onDownloadAttachment(file)}>
                    Download
                  </button>
                  <button type="button" className="secure-link secure-link--danger" onClick={() => setDeleting(file)}>
                    Delete
                  </button>
                </span>
              </div>
            );
          })}
        </div>
      )}
      <ConfirmDialog
        open={deleting !== null}
        title="Delete encrypted attachment"
        message={`Delete ${deleting?.name ?? ''}? The encrypted attachment blob will be removed from cloud storage.`}
        confirmLabel="Delete attachment"
        danger
        onConfirm={() => {
          if (deleting) props.onDeleteAttachment(deleting);
          setDeleting(null);
        }}
        onClose={() => setDeleting(null)}
      />
    </div>
  );
}
