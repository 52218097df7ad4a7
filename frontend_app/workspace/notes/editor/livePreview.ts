import { syntaxTree } from '@codemirror/language';
import { StateEffect, type Range } from '@codemirror/state';
import { Decoration, ViewPlugin, type DecorationSet, type EditorView, type ViewUpdate } from '@codemirror/view';
import { blocksToRedraw, mappedSpans, overlapsAny, sameSpans, within, type Span } from './redrawSpans';
import { bareTaskMarkerPattern } from '../taskLines';
import { NoteImageWidget, TaskCheckboxWidget } from './noteWidgets';

/** Dispatched when pictures may resolve differently (a preview finished loading). */
export const refreshPreview = StateEffect.define<null>();

type SyntaxNode = ReturnType<ReturnType<typeof syntaxTree>['resolveInner']>;

const hidden = Decoration.replace({});
const lineClass = (name: string) => Decoration.line({ class: name });
const markClass = (name: string) => Decoration.mark({ class: name });

const INLINE_CLASSES: Record<string, { className: string; markup: string }> = {
  StrongEmphasis: { className: 'mm-cm-strong', markup: 'EmphasisMark' },
  Emphasis: { className: 'mm-cm-em', markup: 'EmphasisMark' },
  Strikethrough: { className: 'mm-cm-strike', markup: 'StrikethroughMark' },
  InlineCode: { className: 'mm-cm-code', markup: 'CodeMark' },
};
// On one line: decorations from a view plugin may not hide line breaks.
const LINK_TEXT = /^(!?)\[([^\]\n]*)\]\(([^)\n]*)\)$/;

function touched(view: EditorView, from: number, to: number): boolean {
  return view.state.selection.ranges.some((range) => range.from <= to && range.to >= from);
}

function lineTouched(view: EditorView, pos: number): boolean {
  const line = view.state.doc.lineAt(pos);
  return touched(view, line.from, line.to);
}

/** The markup with the one space after it, when there is one. */
function withSpace(view: EditorView, from: number, to: number): Range<Decoration> {
  const end = view.state.doc.sliceString(to, to + 1) === ' ' ? to + 1 : to;
  return hidden.range(from, end);
}

function insideCode(view: EditorView, pos: number): boolean {
  for (let node: SyntaxNode | null = syntaxTree(view.state).resolveInner(pos, 1); node; node = node.parent) {
    if (node.name.includes('Code')) return true;
  }
  return false;
}

/** The decorations of the given ranges (parts of the visible ranges). */
function decorate(view: EditorView, resolveImage: (address: string) => string | undefined, ranges: readonly Span[]): Range<Decoration>[] {
  const out: Range<Decoration>[] = [];
  const doc = view.state.doc;
  for (const { from, to } of ranges) {
    syntaxTree(view.state).iterate({
      from,
      to,
      enter: (node) => {
        const name = node.name;
        const heading = /^ATXHeading([1-6])$/.exec(name);
        if (heading) {
          out.push(lineClass(`mm-cm-h mm-cm-h${heading[1]}`).range(doc.lineAt(node.from).from));
          return;
        }
        if (name === 'HeaderMark' && node.node.parent?.name.startsWith('ATXHeading')) {
          if (!lineTouched(view, node.from)) out.push(withSpace(view, node.from, node.to));
          return;
        }
        const inline = INLINE_CLASSES[name];
        if (inline) {
          out.push(markClass(inline.className).range(node.from, node.to));
          if (!touched(view, node.from, node.to)) {
            for (let child = node.node.firstChild; child; child = child.nextSibling) {
              if (child.name === inline.markup) out.push(hidden.range(child.from, child.to));
            }
          }
          return;
        }
        switch (name) {
          case 'QuoteMark':
            out.push(lineClass('mm-cm-quote').range(doc.lineAt(node.from).from));
            if (!lineTouched(view, node.from)) out.push(withSpace(view, node.from, node.to));
            return;
          case 'TaskMarker':
            out.push(
              Decoration.replace({ widget: new TaskCheckboxWidget(/x/i.test(doc.sliceString(node.from + 1, node.from + 2))) }).range(
                node.from,
                node.to,
              ),
            );
            return;
          case 'Link':
          case 'Image': {
            if (touched(view, node.from, node.to)) return false;
            const parts = LINK_TEXT.exec(doc.sliceString(node.from, node.to));
            if (!parts) return false;
            if (name === 'Image') {
              const widget = new NoteImageWidget(resolveImage(parts[3]) ?? '', parts[2]);
              out.push(Decoration.replace({ widget }).range(node.from, node.to));
              return false;
            }
            const textStart = node.from + 1;
            const textEnd = textStart + parts[2].length;
            out.push(hidden.range(node.from, textStart));
            if (textEnd > textStart) out.push(markClass('mm-cm-link').range(textStart, textEnd));
            out.push(hidden.range(textEnd, node.to));
            return false;
          }
          case 'FencedCode':
            for (let pos = node.from; pos <= node.to; ) {
              const line = doc.lineAt(pos);
              out.push(lineClass('mm-cm-codeblock').range(line.from));
              pos = line.to + 1;
            }
            return;
          case 'ListMark':
            out.push(markClass('mm-cm-listmark').range(node.from, node.to));
            return;
          case 'HorizontalRule':
            out.push(lineClass('mm-cm-hr').range(doc.lineAt(node.from).from));
            if (!lineTouched(view, node.from)) out.push(hidden.range(node.from, node.to));
            return;
          default:
            return;
        }
      },
    });
    for (let pos = from; pos <= to; ) {
      const line = doc.lineAt(pos);
      const bare = bareTaskMarkerPattern.exec(line.text);
      if (bare && !insideCode(view, line.from)) {
        const start = line.from + bare[0].indexOf('[');
        out.push(Decoration.replace({ widget: new TaskCheckboxWidget(bare[1] !== ' ') }).range(start, start + 3));
      }
      pos = line.to + 1;
    }
  }
  return out;
}

/**
 * Shows Markdown formatted while it stays Markdown: markup is hidden except where the selection
 * touches it, tasks become checkboxes and pictures show. Only the visible ranges are decorated. A
 * key press redraws only the blocks it changed and those the selection left or entered; the rest
 * is mapped through the change, so the work per key does not grow with what is on screen.
 */
export function livePreview(resolveImage: () => (address: string) => string | undefined) {
  return ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      /** The ranges decorated, to tell whether a change kept them in view as they were. */
      private decorated: readonly Span[];

      constructor(view: EditorView) {
        this.decorations = Decoration.set(decorate(view, resolveImage(), view.visibleRanges), true);
        this.decorated = view.visibleRanges;
      }

      update(update: ViewUpdate) {
        const refreshed = update.transactions.some((tr) => tr.effects.some((effect) => effect.is(refreshPreview)));
        const reparsed = syntaxTree(update.startState) !== syntaxTree(update.state);
        if (!update.docChanged && !update.selectionSet && !update.viewportChanged && !refreshed && !reparsed) return;
        const view = update.view;
        const sameInView = sameSpans(mappedSpans(this.decorated, update.changes), view.visibleRanges);
        const blocks = refreshed || !sameInView || (reparsed && !update.docChanged) ? null : blocksToRedraw(update);
        this.decorated = view.visibleRanges;
        if (!blocks) {
          this.decorations = Decoration.set(decorate(view, resolveImage(), view.visibleRanges), true);
          return;
        }
        this.decorations = this.decorations.map(update.changes).update({
          filterFrom: blocks[0].from,
          filterTo: blocks[blocks.length - 1].to,
          filter: (from, to) => !overlapsAny(blocks, from, to),
          add: decorate(view, resolveImage(), within(blocks, view.visibleRanges)),
          sort: true,
        });
      }
    },
    { decorations: (plugin) => plugin.decorations },
  );
}
