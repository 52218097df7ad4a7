import type { MapNode } from '../../../document';

export const UNDO_HISTORY_LIMIT = 50;

/**
 * Whole-tree snapshots; `index` is the entry that is the working tree. The
 * trees are values that are never changed in place, so an entry is the
 * committed tree itself and shares unchanged subtrees with its neighbours.
 */
export interface UndoHistory {
  readonly entries: readonly MapNode[];
  readonly index: number;
}

export function startHistory(tree: MapNode): UndoHistory {
  return { entries: [tree], index: 0 };
}

/** Drops undone entries, appends the tree and keeps the newest 50. */
export function pushHistory(history: UndoHistory, tree: MapNode): UndoHistory {
  const entries = [...history.entries.slice(0, history.index + 1), tree];
  const kept = entries.length > UNDO_HISTORY_LIMIT ? entries.slice(entries.length - UNDO_HISTORY_LIMIT) : entries;
  return { entries: kept, index: kept.length - 1 };
}

export function canUndo(history: UndoHistory): boolean {
  return history.index > 0;
}

export function canRedo(history: UndoHistory): boolean {
  return history.index < history.entries.length - 1;
}

/** One step back, or the same history when there is none. */
export function stepBack(history: UndoHistory): UndoHistory {
  return canUndo(history) ? { entries: history.entries, index: history.index - 1 } : history;
}

export function stepForward(history: UndoHistory): UndoHistory {
  return canRedo(history) ? { entries: history.entries, index: history.index + 1 } : history;
}

export function currentEntry(history: UndoHistory): MapNode {
  return history.entries[history.index];
}
