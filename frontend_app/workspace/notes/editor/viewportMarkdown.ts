import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { forceParsing, Language, LanguageSupport, ParseContext, syntaxTree } from '@codemirror/language';
import type { Text } from '@codemirror/state';
import { ViewPlugin, type EditorView, type ViewUpdate } from '@codemirror/view';
import { Parser, Tree, type Input, type PartialParse, type TreeFragment } from '@lezer/common';
import { fenceLines, openFenceBefore } from './fenceLines';

/** How far past the viewport a parse looks for the blank line that starts or ends a block. */
const BLOCK_SEARCH_LINES = 8;

interface Span {
  from: number;
  to: number;
}

/** The lines to parse for a viewport: widened to whole blocks and to the start of an open code block. */
export function parseWindow(doc: Text, viewport: Span, openFenceStart: (pos: number) => number | null): Span {
  let first = doc.lineAt(Math.min(viewport.from, doc.length)).number;
  let last = doc.lineAt(Math.min(viewport.to, doc.length)).number;
  for (let steps = 0; first > 1 && steps < BLOCK_SEARCH_LINES && doc.line(first - 1).text.trim() !== ''; steps++) first -= 1;
  for (let steps = 0; last < doc.lines && steps < BLOCK_SEARCH_LINES && doc.line(last).text.trim() !== ''; steps++) last += 1;
  const from = doc.line(first).from;
  return { from: openFenceStart(from) ?? from, to: doc.line(last).to };
}

const LIST_ITEM_START = /^(?:[-*+]|\d+[.)])(?:\s|$)/;

/**
 * Cuts a window into runs of lines that parse alone to the same tree as in the whole note. A run
 * starts at an ATX heading at the line start, or after a blank line at a line that starts at the
 * margin and is no list item (indented lines and items may continue a list); never inside a
 * fenced code block.
 */
export function blockRuns(doc: Text, window: Span, insideFence: (lineFrom: number) => boolean): Span[] {
  const runs: Span[] = [];
  let runFrom = window.from;
  let afterBlank = false;
  for (let pos = window.from; pos <= window.to; ) {
    const line = doc.lineAt(pos);
    const text = line.text;
    const blank = text.trim() === '';
    const freshBlock = text.startsWith('#') || (afterBlank && !blank && /^\S/.test(text) && !LIST_ITEM_START.test(text));
    if (line.from > runFrom && freshBlock && !insideFence(line.from)) {
      runs.push({ from: runFrom, to: line.from - 1 });
      runFrom = line.from;
    }
    afterBlank = blank;
    pos = line.to + 1;
  }
  runs.push({ from: runFrom, to: window.to });
  return runs;
}

/**
 * Parses only the lines around the viewport and marks the rest as skipped, so the editor parses
 * again when it scrolls there. Within that window each run of lines between blank lines and
 * headings is parsed once and kept while its text stays the same, so a key press parses the few
 * lines around it whatever the note's length (the Markdown parser reuses little of an earlier tree
 * on its own in notes without blank lines).
 */
class ViewportParser extends Parser {
  /** Trees of the runs of the last parse, by their text. */
  private runTrees = new Map<string, Tree>();
  /** The view's viewport while it forces a parse (which claims the whole note is in view). */
  shownViewport: Span | null = null;

  constructor(private readonly inner: Parser) {
    super();
  }

  createParse(input: Input, fragments: readonly TreeFragment[], ranges: readonly Span[]): PartialParse {
    const context = ParseContext.get();
    const whole = ranges.length === 1 && ranges[0].from === 0 && ranges[0].to === input.length;
    if (!context || !whole) return this.inner.startParse(input, fragments, ranges);
    const { doc } = context.state;
    const fences = context.state.field(fenceLines, false) ?? [];
    const openFenceStart = (pos: number) => openFenceBefore(fences, pos);
    const window = parseWindow(doc, this.shownViewport ?? context.viewport, openFenceStart);
    skipOnce(context, 0, window.from);
    skipOnce(context, window.to, input.length);
    return new DoneParse(() => this.parseRuns(input, blockRuns(doc, window, (from) => openFenceStart(from) !== null)));
  }

  private parseRuns(input: Input, runs: readonly Span[]): Tree {
    const kept = new Map<string, Tree>();
    const trees: Tree[] = [];
    for (const run of runs) {
      const text = input.read(run.from, run.to);
      const tree = kept.get(text) ?? this.runTrees.get(text) ?? this.inner.parse(input, [], [run]);
      kept.set(text, tree);
      trees.push(tree);
    }
    this.runTrees = kept;
    const top = trees[0].type;
    return new Tree(top, trees, runs.map((run) => run.from), input.length);
  }
}

/** Notes a skipped range unless the context already holds it (it keeps them across changes). */
function skipOnce(context: ParseContext, from: number, to: number) {
  if (from >= to) return;
  const skipped = (context as unknown as { skipped: Span[] }).skipped;
  if (!skipped.some((range) => range.from <= from && range.to >= to)) context.skipUntilInView(from, to);
}

/** A parse done in one step (the window is small), answered as a tree over the whole document. */
class DoneParse implements PartialParse {
  stoppedAt: number | null = null;
  parsedPos = 0;

  constructor(private readonly parse: () => Tree) {}

  stopAt(pos: number) {
    this.stoppedAt = pos;
  }

  advance(): Tree {
    const tree = this.parse();
    this.parsedPos = tree.length;
    return tree;
  }
}

/** Whether the runs of the last parse reach over all of from..to (outside them the note is skipped). */
export function parsedOver(tree: Tree, from: number, to: number): boolean {
  const count = tree.children.length;
  if (count === 0) return false;
  const end = tree.positions[count - 1] + tree.children[count - 1].length;
  return tree.positions[0] <= from && end >= to;
}

/**
 * Parses a part of the note that came into view (a jump to its start, a scroll) right after the
 * view moved, where the editor would wait for the browser to be idle: else the first key typed
 * there parses it and redraws the whole screen before it shows.
 */
function parseShownPart(parser: ViewportParser) {
  return ViewPlugin.fromClass(
    class {
      private queued = false;
      private destroyed = false;

      constructor(private readonly view: EditorView) {}

      update(update: ViewUpdate) {
        // Typing moves the viewport too; its own transaction parses what it changed.
        if (!update.viewportChanged || update.docChanged || this.queued) return;
        // What is on screen, not the margin the editor draws around it.
        const visible = update.view.visibleRanges;
        if (visible.length === 0 || parsedOver(syntaxTree(update.state), visible[0].from, visible[visible.length - 1].to)) return;
        this.queued = true;
        // After the update in progress, which may not dispatch.
        queueMicrotask(() => {
          this.queued = false;
          if (this.destroyed) return;
          // Up to the end: a parse stopped short would leave the rest to parse again after every
          // key. Only the runs around what the view shows are parsed.
          parser.shownViewport = this.view.viewport;
          try {
            forceParsing(this.view, this.view.state.doc.length);
          } finally {
            parser.shownViewport = null;
          }
        });
      }

      destroy() {
        this.destroyed = true;
      }
    },
  );
}

/** Markdown support (GFM base, its keymap and link pasting) whose parsing follows the viewport. */
export function viewportMarkdown(): LanguageSupport {
  const full = markdown({ base: markdownLanguage });
  const parser = new ViewportParser(full.language.parser);
  const language = new Language(full.language.data, parser, [], 'markdown');
  return new LanguageSupport(language, [full.support, fenceLines, parseShownPart(parser)]);
}
