import { StateField, type Text } from '@codemirror/state';
import { fencePattern } from '../taskLines';

/** A line that opens or closes a fenced code block: where it starts and its fence character. */
export interface FenceLine {
  from: number;
  char: string;
}

function fenceAt(doc: Text, lineNumber: number): FenceLine | null {
  const line = doc.line(lineNumber);
  const fence = fencePattern.exec(line.text);
  return fence ? { from: line.from, char: fence[1][0] } : null;
}

function scanLines(doc: Text, firstLine: number, lastLine: number, into: FenceLine[]): void {
  for (let number = firstLine; number <= lastLine; number++) {
    const fence = fenceAt(doc, number);
    if (fence) into.push(fence);
  }
}

/**
 * The fence lines of the note in document order, kept up to date per change by looking again only
 * at the lines a change touched, so code blocks that open far above the visible part are known.
 */
export const fenceLines = StateField.define<readonly FenceLine[]>({
  create(state) {
    const found: FenceLine[] = [];
    scanLines(state.doc, 1, state.doc.lines, found);
    return found;
  },
  update(fences, tr) {
    if (!tr.docChanged) return fences;
    const touched: { from: number; to: number }[] = [];
    tr.changes.iterChangedRanges((_fromA, _toA, fromB, toB) => touched.push({ from: fromB, to: toB }));
    const doc = tr.state.doc;
    // Whole lines of the new document that some change touched.
    const lineSpans = touched.map(({ from, to }) => ({ first: doc.lineAt(from).number, last: doc.lineAt(to).number }));
    const inTouchedLine = (pos: number) => {
      const number = doc.lineAt(pos).number;
      return lineSpans.some((span) => number >= span.first && number <= span.last);
    };
    const kept: FenceLine[] = [];
    for (const fence of fences) {
      const from = tr.changes.mapPos(fence.from, 1);
      if (!inTouchedLine(from)) kept.push({ from, char: fence.char });
    }
    const rescanned: FenceLine[] = [];
    for (const span of lineSpans) scanLines(doc, span.first, span.last, rescanned);
    const merged = [...kept, ...rescanned].sort((a, b) => a.from - b.from);
    return merged.filter((fence, index) => index === 0 || merged[index - 1].from !== fence.from);
  },
});

/** The start of the fenced block still open at `pos` (a line start), or null when `pos` is outside code. */
export function openFenceBefore(fences: readonly FenceLine[], pos: number): number | null {
  let open: FenceLine | null = null;
  for (const fence of fences) {
    if (fence.from >= pos) break;
    if (open === null) open = fence;
    else if (open.char === fence.char) open = null;
  }
  return open ? open.from : null;
}
