import { syntaxTree } from '@codemirror/language';
import { StateEffect, type Range } from '@codemirror/state';
import { Decoration, ViewPlugin, type DecorationSet, type EditorView, type ViewUpdate } from '@codemirror/view';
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

function decorate(view: EditorView, resolveImage: (address: string) => string | undefined): DecorationSet {
  const out: Range<Decoration>[] = [];
  const doc = view.state.doc;
  for (const { from, to } of view.visibleRanges) {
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
  return Decoration.set(out, true);
}

/**
 * Shows Markdown formatted while it stays Markdown: markup is hidden except where the selection
 * touches it, tasks become checkboxes and pictures show. Only the visible ranges are decorated.
 */
export function livePreview(resolveImage: () => (address: string) => string | undefined) {
  return ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;

      constructor(view: EditorView) {
        this.decorations = decorate(view, resolveImage());
      }

      update(update: ViewUpdate) {
        const refreshed = update.transactions.some((tr) => tr.effects.some((effect) => effect.is(refreshPreview)));
        if (update.docChanged || update.viewportChanged || update.selectionSet || refreshed || syntaxTree(update.startState) !== syntaxTree(update.state)) {
          this.decorations = decorate(update.view, resolveImage());
        }
      }
    },
    { decorations: (plugin) => plugin.decorations },
  );
}
