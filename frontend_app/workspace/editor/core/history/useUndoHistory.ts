import { useCallback, useRef, useState } from 'react';
import type { MapNode } from '../../../document';
import {
  canRedo,
  canUndo,
  currentEntry,
  pushHistory,
  startHistory,
  stepBack,
  stepForward,
  type UndoHistory,
} from './undoHistory';

/**
 * The undo history as a hook: `restore` receives the tree of the entry an
 * undo or redo lands on (the caller makes it the working tree and marks the
 * document changed).
 */
export function useUndoHistory(initialTree: MapNode, restore: (tree: MapNode) => void) {
  const [history, setHistory] = useState<UndoHistory>(() => startHistory(initialTree));
  const latest = useRef(history);
  latest.current = history;
  const restoreRef = useRef(restore);
  restoreRef.current = restore;

  const apply = useCallback((next: UndoHistory, restoreTree: boolean) => {
    if (next === latest.current) return;
    latest.current = next;
    setHistory(next);
    if (restoreTree) restoreRef.current(currentEntry(next));
  }, []);

  const push = useCallback((tree: MapNode) => apply(pushHistory(latest.current, tree), false), [apply]);
  const reset = useCallback((tree: MapNode) => apply(startHistory(tree), false), [apply]);
  const undo = useCallback(() => apply(stepBack(latest.current), true), [apply]);
  const redo = useCallback(() => apply(stepForward(latest.current), true), [apply]);

  return {
    push,
    reset,
    undo,
    redo,
    canUndo: canUndo(history),
    canRedo: canRedo(history),
    entries: history.entries,
    index: history.index,
  };
}
