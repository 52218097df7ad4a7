// @vitest-environment jsdom
import { EditorSelection, EditorState, type ChangeSpec } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { afterEach, describe, expect, it } from 'vitest';
import { livePreview } from './livePreview';
import { viewportMarkdown } from './viewportMarkdown';
import { continueMarkup, indentLines, insertLink, outdentLines, toggleWrapper } from './markdownKeymap';

let view: EditorView | null = null;
afterEach(() => {
  view?.destroy();
  view = null;
});

/** An editor over `doc` with the selection from..to ("|" in the document marks a cursor). */
function editor(doc: string, from?: number, to = from) {
  const cursor = doc.indexOf('|');
  const text = doc.replace('|', '');
  const anchor = from ?? (cursor >= 0 ? cursor : text.length);
  view = new EditorView({
    parent: document.body,
    state: EditorState.create({
      doc: text,
      selection: EditorSelection.range(anchor, to ?? anchor),
      extensions: [viewportMarkdown(), livePreview(() => (address) => (address === 'pic.png' ? 'blob:pic' : undefined))],
    }),
  });
  return view;
}
const textOf = (v: EditorView) => v.state.doc.toString();
const selected = (v: EditorView) => v.state.sliceDoc(v.state.selection.main.from, v.state.selection.main.to);

describe('Markdown keys', () => {
  it.each([
    ['a word between double asterisks is unwrapped and stays selected', '**word**', 0, 8, '**', 'word', 'word'],
    ['a plain word is wrapped and stays selected', 'word', 0, 4, '**', '**word**', 'word'],
    ['nothing selected inserts the placeholder, selected', '', 0, 0, '**', '**bold text**', 'bold text'],
    ['italic wraps with one asterisk', 'x', 0, 1, '*', '*x*', 'x'],
  ])('Mod-b / Mod-i: %s', (_case, doc, from, to, wrapper, text, selection) => {
    const v = editor(doc, from, to);
    toggleWrapper(v, wrapper, wrapper === '**' ? 'bold text' : 'italic text');
    expect([textOf(v), selected(v)]).toEqual([text, selection]);
  });

  it.each([
    ['continues a bullet', '- one|', '- one\n- '],
    ['continues a task with an empty box', '  * [x] done|', '  * [x] done\n  * [ ] '],
    ['counts a numbered item on', '3) third|', '3) third\n4) '],
    ['empties a bare marker line', '- |', ''],
    ['continues a quote', '> said|', '> said\n> '],
    ['leaves plain lines to the default', 'plain|', 'plain'],
  ])('Enter %s', (_case, doc, expected) => {
    const v = editor(doc);
    continueMarkup(v);
    expect(textOf(v)).toBe(expected);
  });

  it('Tab indents every touched line once; Shift+Tab takes up to two spaces and declines when none', () => {
    const v = editor('a\nb\nc', 0, 3);
    indentLines(v);
    expect(textOf(v)).toBe('  a\n  b\nc');
    outdentLines(v);
    outdentLines(v);
    expect(textOf(v)).toBe('a\nb\nc');
    expect(outdentLines(v)).toBe(false);
  });

  it('Mod-k links the selection and puts the cursor before the closing parenthesis', () => {
    const v = editor('site', 0, 4);
    insertLink(v);
    expect(textOf(v)).toBe('[site](https://)');
    expect(v.state.selection.main.head).toBe(textOf(v).length - 1);
  });
});

describe('live preview', () => {
  const visibleText = (v: EditorView) => v.contentDOM.textContent;

  it('hides the heading mark until the cursor is on the line', () => {
    const v = editor('# Title\n\nbody', 12);
    expect(v.contentDOM.querySelector('.mm-cm-h1')).not.toBeNull();
    expect(visibleText(v)).not.toContain('# ');
    v.dispatch({ selection: { anchor: 3 } });
    expect(visibleText(v)).toContain('# Title');
  });

  it('shows a bare task marker as a checkbox that writes x, but not inside a fenced block', () => {
    const v = editor('[ ] bare task\n\n```\n[ ] in code\n```\n', 14);
    const boxes = v.contentDOM.querySelectorAll('input.mm-cm-task');
    expect(boxes).toHaveLength(1);
    boxes[0].dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    expect(textOf(v).split('\n')[0]).toBe('[x] bare task');
  });

  it('keeps the checkboxes below an edit as they are, and a press still ticks its own line', () => {
    const v = editor('|intro\n\n- [ ] one\n- [ ] two\n[ ] bare');
    const before = [...v.contentDOM.querySelectorAll('input.mm-cm-task')];
    expect(before).toHaveLength(3);
    v.dispatch({ changes: { from: 0, insert: 'a longer ' } });
    const after = [...v.contentDOM.querySelectorAll('input.mm-cm-task')];
    expect(after.every((box, index) => box === before[index])).toBe(true);
    for (const index of [1, 2]) after[index].dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    expect(textOf(v).split('\n').slice(2)).toEqual(['- [ ] one', '- [x] two', '[x] bare']);
  });

  describe('redrawn block by block as it is edited, it shows what a fresh editor shows', () => {
    // Blank lines between blocks, so that most blocks are parsed and redrawn on their own.
    const note = [
      '# Heading',
      '',
      'A paragraph with *emphasis that',
      'runs on* and a [link](https://example.com).',
      '',
      'Tasks:',
      '- [ ] first task',
      '- [x] second task',
      '',
      '> a quote',
      '',
      '[ ] bare task',
      '',
      'Closing words with `code`.',
      '',
      '---',
      'tail',
    ].join('\n');
    /** Each step edits (or only moves the cursor in) the text as the steps before left it. */
    type Step = (text: string) => { changes?: ChangeSpec; cursor: number };
    const typeAt = (before: string, insert: string, offset = 0): Step => (text) => {
      const from = text.indexOf(before) + offset;
      return { changes: { from, insert }, cursor: from + insert.length };
    };
    const deleteAt = (before: string): Step => (text) => {
      const from = text.indexOf(before);
      return { changes: { from, to: from + 1 }, cursor: from };
    };
    const moveTo = (before: string): Step => (text) => ({ cursor: text.indexOf(before) });
    const steps: [string, Step][] = [
      ['typing inside a paragraph', typeAt('paragraph', 'typed ')],
      ['moving into the emphasis that spans two lines', moveTo('runs on')],
      ['moving on to the heading', moveTo('Heading')],
      ['opening a code block that swallows what follows', typeAt('> a quote', '```\n')],
      ['closing it again', typeAt('[ ] bare', '```\n')],
      ['underlining a paragraph into a heading', typeAt('Tasks:', '\n===', 6)],
      ['splitting a list with a blank line', typeAt('\n- [x]', '\n')],
      ['joining a paragraph and a rule into a heading', deleteAt('\n\n---')],
      ['a line break dropped before the last line', deleteAt('\ntail')],
      ['a bare task typed on a new line', (text) => typeAt(text.slice(-4), '\n[ ] new', 4)(text)],
      ['a code block opened away from the cursor, on the heading', (text) => ({ ...typeAt('Tasks:', '```\n')(text), cursor: text.indexOf('Heading') })],
    ];

    const rendering = (v: EditorView) => ({
      html: v.contentDOM.innerHTML,
      boxes: [...v.contentDOM.querySelectorAll<HTMLInputElement>('input.mm-cm-task')].map((box) => box.checked),
    });

    it.each(steps.map((step, index) => [step[0], index] as const))('after %s', (_case, index) => {
      const v = editor(note, 0);
      for (const [, step] of steps.slice(0, index + 1)) {
        const { changes, cursor } = step(textOf(v));
        v.dispatch({ changes, selection: { anchor: cursor } });
      }
      const edited = rendering(v);
      const fresh = new EditorView({
        parent: document.body,
        state: EditorState.create({ doc: v.state.doc, selection: v.state.selection, extensions: [viewportMarkdown(), livePreview(() => () => undefined)] }),
      });
      try {
        expect(edited).toEqual(rendering(fresh));
      } finally {
        fresh.destroy();
      }
    });
  });

  it('replaces a picture by its resolved address, and an unresolved one by its text', () => {
    const v = editor('![cat](pic.png)\n\n![dog](attachment://gone)\n\nend');
    expect(v.contentDOM.querySelector<HTMLImageElement>('img.mm-cm-image')!.getAttribute('src')).toBe('blob:pic');
    expect(v.contentDOM.querySelector('.mm-cm-image-missing')!.textContent).toBe('Image unavailable: dog');
  });
});
