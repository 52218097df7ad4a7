import { markdownLanguage } from '@codemirror/lang-markdown';
import { ensureSyntaxTree } from '@codemirror/language';
import { EditorState, Text, type ChangeSpec } from '@codemirror/state';
import type { Tree } from '@lezer/common';
import { describe, expect, it } from 'vitest';
import { fenceLines, openFenceBefore } from './fenceLines';
import { blockRuns, parsedOver, parseWindow, viewportMarkdown } from './viewportMarkdown';

const docOf = (lines: string[]) => Text.of(lines);
const lineNumbers = (doc: Text, spans: { from: number; to: number }[]) =>
  spans.map((span) => [doc.lineAt(span.from).number, doc.lineAt(span.to).number]);

/** Node names with their positions, as a flat list in document order. */
function outline(tree: Tree): string[] {
  const names: string[] = [];
  tree.iterate({
    enter: (node) => {
      if (node.name !== 'Document') names.push(`${node.name}@${node.from}-${node.to}`);
    },
  });
  return names;
}

describe('fence tracking', () => {
  it.each([
    ['inside an open backquote block', ['```', 'code', 'more'], 3, 1],
    ['after the block closed', ['```', 'code', '```', 'text'], 4, null],
    ['a tilde line does not close a backquote block', ['```', '~~~', 'still code'], 3, 1],
    ['a second block open', ['~~~', '~~~', 'x', '````js', 'y'], 5, 4],
  ])('%s', (_case, lines, atLine, openLine) => {
    const state = EditorState.create({ doc: lines.join('\n'), extensions: fenceLines });
    const open = openFenceBefore(state.field(fenceLines), state.doc.line(atLine).from);
    expect(open === null ? null : state.doc.lineAt(open).number).toBe(openLine);
  });

  it.each<[string, ChangeSpec]>([
    ['typing a fence on a new line', { from: 6, insert: '\n```' }],
    ['breaking a fence line apart', { from: 14, to: 15 }],
    ['deleting a whole block with its fences', { from: 5, to: 22 }],
    ['typing inside the code', { from: 16, insert: 'x = 1' }],
    ['replacing everything', { from: 0, to: 30, insert: '~~~\nnew\n~~~' }],
  ])('stays equal to a fresh scan after %s', (_case, change) => {
    const start = EditorState.create({ doc: 'para\n\ntext\n```\ncode\n```\nend\n```', extensions: fenceLines });
    const changed = start.update({ changes: change }).state;
    const fresh = EditorState.create({ doc: changed.doc, extensions: fenceLines });
    expect(changed.field(fenceLines)).toEqual(fresh.field(fenceLines));
  });
});

describe('parsing around the viewport', () => {
  it('widens the window to whole blocks, and back to a code block that opens above it', () => {
    const lines = ['# Top', '', '```', ...Array.from({ length: 200 }, (_, i) => `code ${i}`), '```', 'after'];
    const doc = docOf(lines);
    const fences = EditorState.create({ doc, extensions: fenceLines }).field(fenceLines);
    const inCode = doc.line(150);
    const window = parseWindow(doc, { from: inCode.from, to: inCode.to }, (pos) => openFenceBefore(fences, pos));
    expect(doc.lineAt(window.from).number).toBe(3);
    const prose = docOf(['one', 'two', '', 'three', 'four', 'five', '', 'six']);
    const around = parseWindow(prose, { from: prose.line(5).from, to: prose.line(5).to }, () => null);
    expect(lineNumbers(prose, [around])).toEqual([[4, 7]]);
  });

  it.each([
    ['a blank line parts runs', ['a', '', 'b', 'c'], [[1, 2], [3, 4]]],
    ['indented lines and list items after a blank line stay', ['- a', '', '  more', '', '- b', '', 'c'], [[1, 6], [7, 7]]],
    ['a heading starts a run', ['a', '# H', 'b'], [[1, 1], [2, 3]]],
    ['an indented hash does not', ['a', '  # not', 'b'], [[1, 3]]],
    ['nothing parts a code block', ['```', '', '# x', 'x', '```', '', 'y'], [[1, 6], [7, 7]]],
  ])('cuts runs: %s', (_case, lines, expected) => {
    const doc = docOf(lines);
    const fences = EditorState.create({ doc, extensions: fenceLines }).field(fenceLines);
    const runs = blockRuns(doc, { from: 0, to: doc.length }, (from) => openFenceBefore(fences, from) !== null);
    expect(lineNumbers(doc, runs)).toEqual(expected);
  });

  it('gives the same syntax as parsing the whole note, and again after an edit', () => {
    const note = [
      '# Title',
      'Some *em* and **strong** with `code` and a [link](https://example.com).',
      '',
      '- [ ] task one',
      '- [x] task two',
      '',
      '  continued item text',
      '',
      '- loose item',
      '',
      'Paragraph after the list',
      '',
      '    indented code',
      '> quoted',
      '```js',
      '# not a heading',
      '',
      'x = 1',
      '```',
      '---',
      '## Next',
      '1. first',
      '2. second',
    ].join('\n');
    let state = EditorState.create({ doc: note, extensions: viewportMarkdown() });
    const check = () => {
      const windowed = ensureSyntaxTree(state, state.doc.length, 5000)!;
      expect(outline(windowed)).toEqual(outline(markdownLanguage.parser.parse(state.doc.toString())));
    };
    check();
    state = state.update({ changes: { from: note.indexOf('x = 1'), insert: '\n\n# inside code' } }).state;
    check();
    state = state.update({ changes: { from: note.indexOf('task one'), insert: '**bold** ' } }).state;
    check();
  });

  it.each<[string, (length: number) => [number, number], boolean]>([
    ['the start, around which it was parsed', () => [0, 200], true],
    ['the end, far past the parsed runs', (length) => [length - 200, length], false],
    ['a range running out of them', (length) => [0, length - 200], false],
  ])('tells whether the parse reaches over %s', (_case, range, parsed) => {
    const lines = Array.from({ length: 20000 }, (_, i) => (i % 12 === 0 ? `## Section ${i}` : `Line ${i}, some *emphasis*`));
    const state = EditorState.create({ doc: lines.join('\n'), extensions: viewportMarkdown() });
    const tree = ensureSyntaxTree(state, 100, 5000)!;
    const [from, to] = range(state.doc.length);
    expect(parsedOver(tree, from, to)).toBe(parsed);
  });
});
