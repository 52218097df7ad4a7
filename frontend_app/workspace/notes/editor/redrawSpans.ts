import { syntaxTree } from '@codemirror/language';
import type { ChangeDesc, EditorState } from '@codemirror/state';
import type { ViewUpdate } from '@codemirror/view';

export interface Span {
  from: number;
  to: number;
}

/**
 * The block around `pos`: the node just under the top of the tree (a run of lines the parser took
 * alone, or a top-level block). Null where no block holds it (between blocks, or not parsed).
 */
function blockAt(state: EditorState, pos: number): Span | null {
  let node = syntaxTree(state).resolve(pos, 1);
  if (!node.parent) node = syntaxTree(state).resolve(pos, -1);
  if (!node.parent) return null;
  while (node.parent?.parent) node = node.parent;
  return { from: node.from, to: node.to };
}

/** Sorted, with overlapping or touching spans joined. */
function joined(spans: Span[]): Span[] {
  const sorted = [...spans].sort((a, b) => a.from - b.from);
  const out: Span[] = [];
  for (const span of sorted) {
    const last = out[out.length - 1];
    if (last && span.from <= last.to + 1) last.to = Math.max(last.to, span.to);
    else out.push({ ...span });
  }
  return out;
}

/**
 * What a change or a cursor move can alter in the live preview, in the new document: every block
 * around a change, before it (mapped) and after it (blocks may have merged or split), and the
 * blocks the selection left and entered (markup shows where the selection touches it). Null when
 * some position is in no block; the caller then redraws everything visible.
 */
export function blocksToRedraw(update: ViewUpdate): Span[] | null {
  const spans: (Span | null)[] = [];
  update.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    for (const pos of [fromA, toA]) {
      const before = blockAt(update.startState, pos);
      spans.push(before && { from: update.changes.mapPos(before.from, -1), to: update.changes.mapPos(before.to, 1) });
    }
    spans.push(blockAt(update.state, fromB), blockAt(update.state, toB));
  });
  for (const range of update.startState.selection.ranges) {
    spans.push(blockAt(update.state, update.changes.mapPos(range.from, -1)), blockAt(update.state, update.changes.mapPos(range.to, 1)));
  }
  for (const range of update.state.selection.ranges) spans.push(blockAt(update.state, range.from), blockAt(update.state, range.to));
  if (spans.some((span) => span === null)) return null;
  return joined(spans as Span[]);
}

/** Whether from..to overlaps or touches one of the spans. */
export function overlapsAny(spans: readonly Span[], from: number, to: number): boolean {
  return spans.some((span) => from <= span.to && to >= span.from);
}

/** The parts of `spans` inside the `visible` ranges. */
export function within(spans: readonly Span[], visible: readonly Span[]): Span[] {
  const out: Span[] = [];
  for (const span of spans) {
    for (const range of visible) {
      const from = Math.max(span.from, range.from);
      const to = Math.min(span.to, range.to);
      if (from <= to) out.push({ from, to });
    }
  }
  return out;
}

/** Spans of the old document in the new one. */
export function mappedSpans(spans: readonly Span[], changes: ChangeDesc): Span[] {
  return spans.map((span) => ({ from: changes.mapPos(span.from, -1), to: changes.mapPos(span.to, 1) }));
}

export function sameSpans(a: readonly Span[], b: readonly Span[]): boolean {
  return a.length === b.length && a.every((span, index) => span.from === b[index].from && span.to === b[index].to);
}
