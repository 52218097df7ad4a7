import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { EditorSelection, EditorState } from '@codemirror/state';
import { EditorView, keymap, placeholder as placeholderText } from '@codemirror/view';
import { forwardRef, useEffect, useImperativeHandle, useLayoutEffect, useRef } from 'react';
import { livePreview, refreshPreview } from './livePreview';
import { markdownKeymap } from './markdownKeymap';
import { noteEditorTheme } from './noteEditorTheme';
import { viewportMarkdown } from './viewportMarkdown';

/** The document as the editor reports it: its length at once, the string only when read. */
export interface NoteText {
  readonly length: number;
  toString(): string;
}

export interface NoteEditorProps {
  initialValue: string;
  /** A new key makes a new editor (the notes window passes the node id). */
  docKey: string;
  placeholder: string;
  /** After every change; reading the whole text is left to the listener (a long note is not copied per key). */
  onChange: (text: NoteText) => void;
  onEscape: () => void;
  resolveImageUrl: (address: string) => string | undefined;
}

/** What the notes window asks of its editor. */
export interface NoteEditorHandle {
  focus(): void;
  /** Measures the layout again (after being hidden) and focuses. */
  refresh(): void;
  getValue(): string;
  /** Replaces the selection (or the placeholder when it is empty) with its transform. */
  editSelection(transform: (text: string) => string, placeholder?: string): void;
  /** Inserts the text as lines of their own at the selection. */
  insertBlock(text: string): void;
  replaceAll(text: string): void;
}

/** The Markdown note editor with its live preview; made afresh for each `docKey`. */
const NoteEditor = forwardRef<NoteEditorHandle, NoteEditorProps>(function NoteEditor(props, ref) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const latest = useRef(props);
  latest.current = props;

  // Made during the commit, so a key pressed right after the editor appears already reaches it.
  useLayoutEffect(() => {
    const initial = latest.current.initialValue;
    const editor = new EditorView({
      parent: host.current!,
      state: EditorState.create({
        doc: initial,
        selection: EditorSelection.cursor(initial.length),
        extensions: [
          history(),
          EditorView.lineWrapping,
          viewportMarkdown(),
          livePreview(() => latest.current.resolveImageUrl),
          placeholderText(latest.current.placeholder),
          keymap.of([
            ...markdownKeymap,
            {
              key: 'Escape',
              run: () => {
                latest.current.onEscape();
                return true;
              },
            },
            ...historyKeymap,
            ...defaultKeymap,
          ]),
          EditorView.updateListener.of((update) => {
            if (update.docChanged) latest.current.onChange(update.state.doc);
          }),
          noteEditorTheme,
        ],
      }),
    });
    view.current = editor;
    editor.focus();
    return () => {
      editor.destroy();
      view.current = null;
    };
  }, [props.docKey]);

  // A new resolver (a preview finished loading) redraws the pictures in place.
  useEffect(() => {
    view.current?.dispatch({ effects: refreshPreview.of(null) });
  }, [props.resolveImageUrl]);

  useImperativeHandle(
    ref,
    () => ({
      focus: () => view.current?.focus(),
      refresh: () => {
        view.current?.requestMeasure();
        view.current?.focus();
      },
      getValue: () => view.current?.state.doc.toString() ?? '',
      editSelection(transform, placeholder = '') {
        const editor = view.current;
        if (!editor) return;
        const range = editor.state.selection.main;
        const insert = transform(editor.state.sliceDoc(range.from, range.to) || placeholder);
        editor.dispatch({ changes: { from: range.from, to: range.to, insert }, selection: { anchor: range.from + insert.length }, scrollIntoView: true, userEvent: 'input' });
        editor.focus();
      },
      insertBlock(text) {
        const editor = view.current;
        if (!editor) return;
        const { from, to } = editor.state.selection.main;
        const doc = editor.state.doc;
        const before = from > 0 && doc.sliceString(from - 1, from) !== '\n' ? '\n' : '';
        const after = to < doc.length && doc.sliceString(to, to + 1) !== '\n' ? '\n' : '';
        const insert = before + text + after;
        editor.dispatch({ changes: { from, to, insert }, selection: { anchor: from + insert.length }, scrollIntoView: true, userEvent: 'input' });
        editor.focus();
      },
      replaceAll(text) {
        const editor = view.current;
        if (!editor || editor.state.doc.toString() === text) return;
        editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: text }, userEvent: 'input' });
      },
    }),
    [],
  );

  return <div ref={host} className="mm-note-editor h-full min-h-0" />;
});

export default NoteEditor;
