import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBoardDocument, type BoardDocument } from './boardDocument';
import { BoardSaveQueue } from './boardSaveQueue';

const doc = (title: string): BoardDocument => createBoardDocument(title);
const titleOf = (document: BoardDocument) => (document.cards[0] as { title: string }).title;

function makeQueue(store: (document: BoardDocument) => Promise<void>) {
  const events = { onDirty: vi.fn(), onSaving: vi.fn(), onSaved: vi.fn(), onFailed: vi.fn() };
  return { queue: new BoardSaveQueue(store, events), events };
}

describe('BoardSaveQueue', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('stores once, two seconds after the last of two changes 1.5 s apart', async () => {
    const stored: string[] = [];
    const { queue } = makeQueue(async (document) => void stored.push(titleOf(document)));
    queue.schedule(doc('one'));
    await vi.advanceTimersByTimeAsync(1500);
    queue.schedule(doc('two'));
    await vi.advanceTimersByTimeAsync(1999);
    expect(stored).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(stored).toEqual(['two']);
  });

  it('stores a change made during a slow save with the save that follows, in order', async () => {
    const stored: string[] = [];
    let release: () => void = () => {};
    const { queue, events } = makeQueue(async (document) => {
      if (titleOf(document) === 'first') await new Promise<void>((resolve) => (release = resolve));
      stored.push(titleOf(document));
    });
    queue.schedule(doc('first'));
    const firstSave = queue.saveNow();
    await vi.advanceTimersByTimeAsync(0);
    queue.schedule(doc('second'));
    const secondSave = queue.saveNow();
    expect(events.onDirty).toHaveBeenLastCalledWith(true);
    release();
    await firstSave;
    expect(queue.hasPending).toBe(true);
    await secondSave;
    expect(stored).toEqual(['first', 'second']);
    expect(queue.hasPending).toBe(false);
    expect(events.onDirty).toHaveBeenLastCalledWith(false);
  });

  it('keeps a change whose save failed, and stores it with the next try', async () => {
    let fail = true;
    const stored: string[] = [];
    const { queue, events } = makeQueue(async (document) => {
      if (fail) throw new Error('Service unavailable');
      stored.push(titleOf(document));
    });
    queue.schedule(doc('kept'));
    await queue.saveNow();
    expect(events.onFailed).toHaveBeenCalledOnce();
    expect(queue.hasPending).toBe(true);
    fail = false;
    await queue.saveNow();
    expect(stored).toEqual(['kept']);
  });

  it('does nothing on an immediate save with nothing pending', async () => {
    const store = vi.fn(async () => {});
    const { queue, events } = makeQueue(store);
    await queue.saveNow();
    expect(store).not.toHaveBeenCalled();
    expect(events.onSaving).not.toHaveBeenCalled();
  });
});
