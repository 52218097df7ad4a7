// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import type { MutableRefObject } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEditorState, type EditorState } from '../editor/core/operations';
import { findNode } from '../editor/core/tree';
import { NOTES_AUTOSAVE_MS, useNotesWindow, type NotesWindowControl } from './useNotesWindow';

/** A map page stand-in: counts its renders and hands out the notes window. */
function mountNotesWindow(note: string) {
  const apply = vi.fn();
  let renders = 0;
  let control: NotesWindowControl | null = null;
  const stateRef: MutableRefObject<EditorState> = { current: createEditorState({ id: 'root', text: 'Root', children: [{ id: 'n1', text: 'Node', children: [], notes: note }] }) };
  function Page() {
    renders += 1;
    control = useNotesWindow({
      stateRef,
      apply: (change) => {
        apply();
        stateRef.current = change(stateRef.current);
      },
      showToast: () => undefined,
      files: null,
      loadPreview: () => undefined,
      forgetPreview: () => undefined,
    });
    return null;
  }
  render(<Page />);
  act(() => control!.openNotes('n1'));
  return {
    notes: () => control!,
    renders: () => renders,
    stored: () => findNode(stateRef.current.root, 'n1')!.node.notes,
    apply,
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('notes window typing', () => {
  it('renders nothing of the page per key, shows saving, and stores the text once after the pause', () => {
    const page = mountNotesWindow('hello');
    const rendersBefore = page.renders();
    for (const text of ['hello ', 'hello w', 'hello wo']) act(() => page.notes().onTextChange(text));
    expect(page.renders()).toBe(rendersBefore);
    expect(page.notes().saveStatus.get()).toBe('saving');
    act(() => vi.advanceTimersByTime(NOTES_AUTOSAVE_MS - 1));
    expect(page.apply).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect([page.apply.mock.calls.length, page.stored(), page.notes().saveStatus.get()]).toEqual([1, 'hello wo', 'saved']);
  });

  it('typed back to the stored text is saved without storing anything', () => {
    const page = mountNotesWindow('hello');
    act(() => page.notes().onTextChange('hello!'));
    act(() => page.notes().onTextChange('hello'));
    expect(page.notes().saveStatus.get()).toBe('saved');
    act(() => vi.advanceTimersByTime(NOTES_AUTOSAVE_MS * 2));
    expect(page.apply).not.toHaveBeenCalled();
  });
});
