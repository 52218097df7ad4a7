import { useCallback, useEffect, useRef, useState } from 'react';
import type { NodeAttachmentRef } from '../../document';
import type { NodeFileService } from '../nodeFileServices';
import { displayTypeFor, previewKindOf, type PreviewKind } from './previewKinds';

export interface AttachmentPreviewState {
  open: boolean;
  loading: boolean;
  title: string;
  kind: PreviewKind;
  contentType: string;
  /** Object address of the shown file, typed by its kind. */
  url: string | null;
  /** The opened file, for Download, also when it may not be shown. */
  blob: Blob | null;
  /** Why nothing is shown, in words for the user. */
  problem: string;
}

/** How long the toast of a handed-over file stays. */
const SAVED_MS = 4000;

const CLOSED: AttachmentPreviewState = { open: false, loading: false, title: '', kind: 'unsupported', contentType: '', url: null, blob: null, problem: '' };

const messageOf = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

/** The preview window of node files: pictures, PDFs and audio shown, anything else handed to the user. */
export function useAttachmentPreview(files: NodeFileService | null, showToast: (text: string, ms?: number) => void) {
  const [preview, setPreview] = useState<AttachmentPreviewState>(CLOSED);
  const shownUrl = useRef<string | null>(null);
  const run = useRef(0);

  const release = useCallback(() => {
    if (shownUrl.current) URL.revokeObjectURL(shownUrl.current);
    shownUrl.current = null;
  }, []);
  useEffect(() => release, [release]);

  const handOver = useCallback(
    (reference: NodeAttachmentRef) => {
      files?.open(reference).then(
        (saved) => {
          // Only the desktop's save dialog leaves no trace of where the file went.
          if (saved.status === 'saved') showToast(`Saved — ${saved.path}`, SAVED_MS);
        },
        (error) => showToast(messageOf(error, 'Failed to download node attachment'), SAVED_MS),
      );
    },
    [files, showToast],
  );

  const openAttachmentPreview = useCallback(
    async (reference: NodeAttachmentRef) => {
      const kind = previewKindOf(reference.content_type, reference.name);
      if (kind === 'unsupported' || !files) {
        handOver(reference);
        return;
      }
      const current = ++run.current;
      release();
      const contentType = reference.content_type || 'application/octet-stream';
      setPreview({ ...CLOSED, open: true, loading: true, title: reference.name || 'Attachment preview', kind, contentType });
      try {
        const content = await files.fetchContent(reference);
        const displayType = await displayTypeFor(kind, content.blob, content.contentType, content.name);
        if (current !== run.current) return;
        if (!displayType) {
          setPreview((state) => ({ ...state, loading: false, blob: content.blob, title: content.name || state.title, contentType: content.contentType }));
          return;
        }
        const url = URL.createObjectURL(new Blob([content.blob], { type: displayType }));
        shownUrl.current = url;
        setPreview((state) => ({ ...state, loading: false, url, blob: content.blob, title: content.name || state.title, contentType: content.contentType }));
      } catch (error) {
        if (current !== run.current) return;
        setPreview((state) => ({ ...state, loading: false, problem: messageOf(error, 'Failed to load node attachment') }));
      }
    },
    [files, handOver, release],
  );

  const closeAttachmentPreview = useCallback(() => {
    run.current += 1;
    release();
    setPreview(CLOSED);
  }, [release]);

  return { preview, openAttachmentPreview, closeAttachmentPreview };
}
