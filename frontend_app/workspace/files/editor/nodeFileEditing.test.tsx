// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { appendAttachmentLines, type MapNode, type NodeAttachmentRef } from '../../document';
import * as ops from '../../editor/core/operations';
import type { EditorState } from '../../editor/core/operations';
import { fileLinkLines, newLinesOnly, withoutFileLines } from '../../notes/markdownActions';
import { useNodeFileActions } from './useNodeFileActions';
import { chooseClipType, useVoiceRecorder, voiceNoteFile } from './useVoiceRecorder';

const ref = (id: string, name: string, extra: Partial<NodeAttachmentRef> = {}): NodeAttachmentRef => ({
  attachment_id: id,
  preview_attachment_id: null,
  name,
  content_type: 'application/pdf',
  size_bytes: 1,
  preview_content_type: null,
  uploaded_at: '2026-01-01T00:00:00Z',
  ...extra,
});

describe('attachment lines', () => {
  it.each([
    ['appends a line per new file and drops empty lines', 'Title\n\n', [ref('a', 'a.pdf')], 'Title\n[Attachment: a.pdf](attachment://a)'],
    ['skips files the text already names', 'T\n[Attachment: old](attachment://a)', [ref('a', 'a.pdf'), ref('b', 'b.pdf')], 'T\n[Attachment: old](attachment://a)\n[Attachment: b.pdf](attachment://b)'],
    ['drops empty lines even when nothing is appended', 'a\n\nb', [], 'a\nb'],
  ])('appendAttachmentLines %s', (_case, text, references, expected) => {
    expect(appendAttachmentLines(text, references)).toBe(expected);
  });

  it('links pictures inline and other files as attachments, with "]" escaped, and keeps only new lines', () => {
    const lines = fileLinkLines([ref('p', 'shot [1].png', { content_type: 'image/png' }), ref('d', ''), ref('c', 'card.svg', { preview_kind: 'image', content_type: 'x/y' })]);
    expect(lines).toEqual(['![shot [1\\].png](attachment://p)', '[Attachment: image](attachment://d)', '![card.svg](attachment://c)']);
    expect(newLinesOnly(lines, '  ![shot [1\\].png](attachment://p)  \nother')).toEqual(lines.slice(1));
  });

  it('removes every line linking to the file, but not lines of a file whose id merely starts the same', () => {
    const note = 'keep\n![x](attachment://abc)\nsee attachment://abc here\n[y](attachment://abcdef)';
    expect(withoutFileLines(note, 'abc')).toBe('keep\n[y](attachment://abcdef)');
  });
});

function pictureTree(sized: number, plain: number): MapNode {
  const children: MapNode[] = [];
  for (let i = 0; i < sized; i++) children.push({ id: `s${i}`, text: '', children: [], image: { thumb: 'data:', w: 64, h: 64, size: 'M' } });
  for (let i = 0; i < plain; i++) children.push({ id: `p${i}`, text: '', children: [], image: { thumb: 'data:', w: 64, h: 64 } });
  return { id: 'root', text: 'R', children };
}

function fileActions(root: MapNode) {
  const stateRef = { current: ops.createEditorState(root) };
  const showToast = vi.fn();
  const apply = (change: (s: EditorState) => EditorState) => {
    stateRef.current = change(stateRef.current);
  };
  const { result } = renderHook(() => useNodeFileActions({ stateRef, apply, showToast, files: null, serviceFilesOf: () => [] }));
  return { actions: result.current, stateRef, showToast };
}

describe('picture sizes', () => {
  it.each([
    ['the 50th sized picture warns', 49, 'p0', 'L', true],
    ['the 51st does not', 50, 'p0', 'M', false],
    ['back to S never warns', 50, 's0', 'S', false],
  ] as const)('%s', (_case, sized, id, size, warns) => {
    const { actions, stateRef, showToast } = fileActions(pictureTree(sized, 1));
    act(() => actions.setPictureSize(id, size));
    expect(showToast.mock.calls.some(([text]) => text === '50 large pictures — a map with many can get slow')).toBe(warns);
    const node = stateRef.current.root.children.find((n) => n.id === id)!;
    expect(node.image!.size).toBe(size === 'S' ? undefined : size);
  });

  it('an unchanged size and a node without a picture change nothing', () => {
    const { actions, stateRef } = fileActions({ id: 'root', text: 'R', children: [{ id: 'bare', text: '', children: [] }, ...pictureTree(1, 0).children] });
    const before = stateRef.current;
    act(() => actions.setPictureSize('bare', 'L'));
    act(() => actions.setPictureSize('s0', 'M'));
    expect(stateRef.current).toBe(before);
  });

  it('removing a picture keeps its full-size file among the node files', () => {
    const file = ref('full', 'photo.png', { content_type: 'image/png' });
    const { actions, stateRef, showToast } = fileActions({
      id: 'root',
      text: 'R',
      children: [{ id: 'n', text: '', children: [], attachments: [file], image: { thumb: 'data:', w: 64, h: 40, attachment_id: 'full' } }],
    });
    act(() => actions.removePicture('n'));
    expect(stateRef.current.root.children[0].image).toBeNull();
    expect(stateRef.current.root.children[0].attachments).toEqual([file]);
    expect(showToast).toHaveBeenCalledWith('Image removed from node');
  });
});

describe('voice notes', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ['a named WebM clip', 'audio/webm;codecs=opus', '  standup ', 'standup.webm'],
    ['an unnamed clip of another type', 'audio/mp4', '', `Voice note ${new Date(2026, 0, 2, 3, 4, 5).toLocaleString()}.m4a`],
  ])('%s is attached under its name', (_case, type, name, fileName) => {
    const file = voiceNoteFile(new Blob(['x'], { type }), name, new Date(2026, 0, 2, 3, 4, 5));
    expect([file.name, file.type]).toEqual([fileName, type]);
  });

  it('asks for Opus in WebM first, then WebM, else leaves the type to the recorder', () => {
    expect(chooseClipType(() => true)).toBe('audio/webm;codecs=opus');
    expect(chooseClipType((type) => type === 'audio/webm')).toBe('audio/webm');
    expect(chooseClipType(() => false)).toBe('');
  });

  it('a reset right after stopping stays idle: the stop of the earlier session is ignored', async () => {
    const recorders: { onstop: (() => void) | null; state: string }[] = [];
    class FakeRecorder {
      static isTypeSupported = () => true;
      state = 'inactive';
      mimeType = 'audio/webm';
      ondataavailable: ((event: { data: Blob }) => void) | null = null;
      onstop: (() => void) | null = null;
      constructor() {
        recorders.push(this);
      }
      start() {
        this.state = 'recording';
      }
      stop() {
        this.state = 'inactive';
        // The platform reports the stop later.
        setTimeout(() => this.onstop?.(), 0);
      }
    }
    vi.stubGlobal('MediaRecorder', FakeRecorder);
    vi.stubGlobal('navigator', { mediaDevices: { getUserMedia: async () => ({ getTracks: () => [{ stop: () => undefined }] }) } });
    const { result } = renderHook(() => useVoiceRecorder(() => undefined));
    await act(() => result.current.start());
    expect(result.current.state).toBe('recording');
    act(() => {
      result.current.stop();
      result.current.reset();
    });
    await act(() => new Promise((resolve) => setTimeout(resolve, 5)));
    expect([result.current.state, result.current.clip]).toEqual(['idle', null]);
    expect(recorders).toHaveLength(1);
  });
});
