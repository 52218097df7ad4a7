// @vitest-environment jsdom
import { cleanup, render, waitFor } from '@testing-library/react';
import { createRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { NoteEditorHandle } from './editor/NoteEditor';
import { NotesModal, type NotesModalProps } from './NotesModal';
import { NotesSaveStatus } from './notesSaveStatus';

afterEach(cleanup);
// jsdom lays nothing out; the editor's cursor measuring then finds no boxes instead of failing.
Range.prototype.getClientRects = () => [] as unknown as DOMRectList;

const noop = () => undefined;

function props(currentText: () => string, changes: Partial<NotesModalProps> = {}): NotesModalProps {
  return {
    nodeId: 'n1',
    nodeTitle: 'Node',
    hasNote: true,
    tags: [],
    files: [],
    previewAddresses: new Map(),
    canDeleteFiles: false,
    uploadBusy: false,
    dropHighlight: false,
    currentText,
    renderHtml: () => '',
    saveStatus: new NotesSaveStatus(),
    view: { mode: 'write', detailsOpen: false },
    onViewChange: noop,
    editorRef: createRef<NoteEditorHandle | null>() as NotesModalProps['editorRef'],
    resolveImageUrl: noop,
    onClose: noop,
    onDragOver: noop,
    onDragLeave: noop,
    onDrop: noop,
    onPaste: noop,
    onOpenFile: noop,
    onOpenFileId: noop,
    onDeleteFile: noop,
    onAddFiles: noop,
    onMarkdownAction: noop,
    onTextChange: noop,
    onToggleTask: noop,
    onDeleteNote: noop,
    ...changes,
  };
}

describe('notes window', () => {
  it('reads the note to make its editor, and not again when the page renders it while typing', async () => {
    const currentText = vi.fn(() => 'the note');
    const view = render(<NotesModal {...props(currentText)} />);
    // The editor's code loads on demand, which takes a while on a busy machine.
    await waitFor(() => expect(view.container.ownerDocument.querySelector('.cm-content')?.textContent).toBe('the note'), { timeout: 10_000 });
    const reads = currentText.mock.calls.length;
    view.rerender(<NotesModal {...props(currentText, { uploadBusy: true })} />);
    view.rerender(<NotesModal {...props(currentText, { tags: [{ name: 'label', colour: '#f00' }] })} />);
    expect(currentText).toHaveBeenCalledTimes(reads);
  });
});
