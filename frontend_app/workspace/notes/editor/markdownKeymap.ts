import { EditorSelection, type ChangeSpec } from '@codemirror/state';
import type { EditorView, KeyBinding } from '@codemirror/view';

const LIST_ITEM = /^(\s*)(?:([-*+])|(\d+)([.)]))(\s+)(\[[ xX]\]\s)?/;
const QUOTE = /^(\s*> ?)/;

/** Continues a list item or a quote on Enter where the Markdown support's own Enter declined. */
export function continueMarkup(view: EditorView): boolean {
  const { state } = view;
  const range = state.selection.main;
  if (!range.empty) return false;
  const line = state.doc.lineAt(range.head);
  const item = LIST_ITEM.exec(line.text);
  if (item) {
    if (line.text.trim() === item[0].trim()) {
      view.dispatch({ changes: { from: line.from, to: line.to }, selection: { anchor: line.from }, userEvent: 'input' });
      return true;
    }
    const task = item[6] ? '[ ] ' : '';
    const marker = item[2] ? `${item[2]} ` : `${Number(item[3]) + 1}${item[4]} `;
    const insert = `\n${item[1]}${marker}${task}`;
    view.dispatch({ changes: { from: range.head, insert }, selection: { anchor: range.head + insert.length }, userEvent: 'input' });
    return true;
  }
  const quote = QUOTE.exec(line.text);
  if (quote) {
    if (line.text.trim() === '>') {
      view.dispatch({ changes: { from: line.from, to: line.to }, selection: { anchor: line.from }, userEvent: 'input' });
      return true;
    }
    const insert = `\n${quote[1]}`;
    view.dispatch({ changes: { from: range.head, insert }, selection: { anchor: range.head + insert.length }, userEvent: 'input' });
    return true;
  }
  return false;
}

/** The start of each line any selection range touches, once each. */
function touchedLineStarts(view: EditorView): number[] {
  const starts = new Set<number>();
  for (const range of view.state.selection.ranges) {
    for (let pos = range.from; pos <= range.to; ) {
      const line = view.state.doc.lineAt(pos);
      starts.add(line.from);
      pos = line.to + 1;
    }
  }
  return [...starts].sort((a, b) => a - b);
}

export function indentLines(view: EditorView): boolean {
  const changes = touchedLineStarts(view).map((from) => ({ from, insert: '  ' }));
  view.dispatch({ changes, userEvent: 'input.indent' });
  return true;
}

export function outdentLines(view: EditorView): boolean {
  const changes: ChangeSpec[] = [];
  for (const from of touchedLineStarts(view)) {
    const spaces = /^ {0,2}/.exec(view.state.doc.sliceString(from, from + 2))![0].length;
    if (spaces > 0) changes.push({ from, to: from + spaces });
  }
  if (changes.length === 0) return false;
  view.dispatch({ changes, userEvent: 'delete.dedent' });
  return true;
}

/** Wraps the main selection (or a selected placeholder) in `wrapper`, or unwraps it when already wrapped. */
export function toggleWrapper(view: EditorView, wrapper: string, placeholder: string): boolean {
  const range = view.state.selection.main;
  const text = view.state.sliceDoc(range.from, range.to);
  const size = wrapper.length;
  if (text.length >= size * 2 && text.startsWith(wrapper) && text.endsWith(wrapper)) {
    const inner = text.slice(size, text.length - size);
    view.dispatch({
      changes: { from: range.from, to: range.to, insert: inner },
      selection: EditorSelection.range(range.from, range.from + inner.length),
      userEvent: 'input',
    });
    return true;
  }
  const inner = text || placeholder;
  view.dispatch({
    changes: { from: range.from, to: range.to, insert: wrapper + inner + wrapper },
    selection: EditorSelection.range(range.from + size, range.from + size + inner.length),
    userEvent: 'input',
  });
  return true;
}

export function insertLink(view: EditorView): boolean {
  const range = view.state.selection.main;
  const text = view.state.sliceDoc(range.from, range.to) || 'link text';
  const insert = `[${text}](https://)`;
  view.dispatch({ changes: { from: range.from, to: range.to, insert }, selection: { anchor: range.from + insert.length - 1 }, userEvent: 'input' });
  return true;
}

/** The note editor's Markdown keys; the Markdown support's own Enter and Backspace run first. */
export const markdownKeymap: readonly KeyBinding[] = [
  { key: 'Enter', run: continueMarkup },
  { key: 'Tab', run: indentLines, shift: outdentLines },
  { key: 'Mod-b', run: (view) => toggleWrapper(view, '**', 'bold text') },
  { key: 'Mod-i', run: (view) => toggleWrapper(view, '*', 'italic text') },
  { key: 'Mod-k', run: insertLink },
];
