import { useEffect, useRef, useState } from 'react';
import { saveExportFile } from '../../../formats/saveExportFile';
import type { AttachmentPreviewState } from './useAttachmentPreview';

const SAVED_MS = 4000;

function MicrophoneGlyph() {
  return (
    <svg width="40" height="40" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.6" aria-hidden="true">
      <rect x="9" y="3" width="6" height="11" rx="3" />
      <path d="M5 11a7 7 0 0 0 14 0M12 18v3" strokeLinecap="round" />
    </svg>
  );
}

/** The window showing one node file, with Download and Close. */
export function AttachmentPreviewWindow({ preview, onClose }: { preview: AttachmentPreviewState; onClose: () => void }) {
  const [notice, setNotice] = useState('');
  const noticeTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(noticeTimer.current), []);
  if (!preview.open) return null;

  const download = async () => {
    let text = 'Download failed';
    try {
      if (preview.blob) {
        const result = await saveExportFile(preview.blob, preview.title || 'attachment');
        text = result.status === 'saved' ? `Saved — ${result.path}` : '';
      }
    } catch {
      text = 'Download failed';
    }
    clearTimeout(noticeTimer.current);
    setNotice(text);
    noticeTimer.current = setTimeout(() => setNotice(''), SAVED_MS);
  };

  let body;
  if (preview.loading) body = <p className="text-sm text-slate-300">Loading preview…</p>;
  else if (!preview.url)
    body = (
      <div className="space-y-1 text-center text-sm text-slate-300">
        <p>Preview is unavailable for this file.</p>
        {preview.problem && <p className="text-red-400">{preview.problem}</p>}
      </div>
    );
  else if (preview.kind === 'image') body = <img src={preview.url} alt={preview.title || 'Attachment'} className="max-h-[70vh] max-w-full rounded-lg object-contain" />;
  else if (preview.kind === 'pdf') body = <iframe src={preview.url} title={preview.title || 'PDF preview'} className="h-[70vh] w-full rounded-lg bg-white" />;
  else
    body = (
      <div className="flex flex-col items-center gap-3 text-slate-300">
        <MicrophoneGlyph />
        <audio controls src={preview.url} className="w-full" />
      </div>
    );

  return (
    <>
      <div className="mm-overlay mm-overlay--attachment-preview fixed inset-0 z-40 bg-slate-950/60" onClick={onClose} />
      <div
        role="dialog"
        aria-label={preview.title || 'Attachment preview'}
        className="mm-attachment-preview-modal fixed left-1/2 top-1/2 z-50 flex max-h-[90vh] w-[min(56rem,calc(100vw-2rem))] -translate-x-1/2 -translate-y-1/2 flex-col rounded-xl border border-slate-700 bg-surface-1 text-slate-100 shadow-2xl"
      >
        <header className="flex items-center gap-2 border-b border-slate-700 px-4 py-2">
          <h2 className="min-w-0 flex-1 truncate text-sm font-semibold">{preview.title || 'Attachment preview'}</h2>
          <button type="button" title="Close preview" aria-label="Close preview" className="rounded px-2 py-1 text-slate-300 hover:bg-surface-2" onClick={onClose}>
            ✕
          </button>
        </header>
        <div className="flex min-h-[8rem] flex-1 items-center justify-center overflow-auto p-4">{body}</div>
        <footer className="flex flex-wrap items-center gap-2 border-t border-slate-700 px-4 py-2 text-sm">
          <button type="button" className="rounded bg-accent px-3 py-1 text-white disabled:opacity-50" disabled={!preview.blob} onClick={() => void download()}>
            Download
          </button>
          <button type="button" className="rounded bg-surface-2 px-3 py-1 text-slate-200" onClick={onClose}>
            Close
          </button>
          {notice && <span role="status" className="text-slate-300">{notice}</span>}
          <span className="ml-auto truncate text-xs text-slate-400">{preview.contentType || 'application/octet-stream'}</span>
        </footer>
      </div>
    </>
  );
}
