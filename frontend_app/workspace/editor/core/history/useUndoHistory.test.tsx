// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { MapNode } from '../../../document';
import { n } from '../operations/testTrees';
import { useUndoHistory } from './useUndoHistory';

const tree = (text: string): MapNode => n('root', { text });

describe('useUndoHistory', () => {
  it('hands the tree of the entry an undo or redo lands on to the restore callback', () => {
    const restore = vi.fn();
    const { result } = renderHook(() => useUndoHistory(tree('start'), restore));
    expect([result.current.canUndo, result.current.canRedo]).toEqual([false, false]);

    act(() => result.current.push(tree('one')));
    act(() => result.current.push(tree('two')));
    expect(restore).not.toHaveBeenCalled();
    expect([result.current.index, result.current.entries.length]).toEqual([2, 3]);

    act(() => result.current.undo());
    act(() => result.current.undo());
    expect(restore.mock.calls.map(([restored]) => restored.text)).toEqual(['one', 'start']);
    expect([result.current.canUndo, result.current.canRedo]).toEqual([false, true]);

    // Nothing is left to undo: no restore, no change.
    act(() => result.current.undo());
    expect(restore).toHaveBeenCalledTimes(2);

    act(() => result.current.redo());
    expect(restore.mock.lastCall![0].text).toBe('one');

    // A push after undoing drops what was undone.
    act(() => result.current.push(tree('other')));
    expect(result.current.entries.map((entry) => entry.text)).toEqual(['start', 'one', 'other']);
    expect(result.current.canRedo).toBe(false);
  });

  it('starts again from one entry on reset', () => {
    const { result } = renderHook(() => useUndoHistory(tree('start'), () => {}));
    act(() => result.current.push(tree('one')));
    act(() => result.current.reset(tree('loaded')));
    expect(result.current.entries.map((entry) => entry.text)).toEqual(['loaded']);
    expect([result.current.index, result.current.canUndo]).toEqual([0, false]);
  });

  it('keeps the newest 50 entries', () => {
    const { result } = renderHook(() => useUndoHistory(tree('start'), () => {}));
    act(() => {
      for (let i = 1; i <= 60; i += 1) result.current.push(tree(`edit ${i}`));
    });
    expect(result.current.entries).toHaveLength(50);
    expect(result.current.entries[0].text).toBe('edit 11');
    expect(result.current.index).toBe(49);
  });
});
