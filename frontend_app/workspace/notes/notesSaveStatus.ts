import { useSyncExternalStore } from 'react';

export type NotesSaveState = 'saving' | 'saved';

/**
 * Whether the note as typed is stored yet. Kept out of React state: the notes window lives in the
 * map editor page, and the first key after a save must not render that whole page again; only the
 * label that shows the state listens.
 */
export class NotesSaveStatus {
  private state: NotesSaveState = 'saved';
  private readonly listeners = new Set<() => void>();

  readonly get = (): NotesSaveState => this.state;

  set(state: NotesSaveState): void {
    if (state === this.state) return;
    this.state = state;
    for (const listener of this.listeners) listener();
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

export function useNotesSaveState(status: NotesSaveStatus): NotesSaveState {
  return useSyncExternalStore(status.subscribe, status.get);
}
