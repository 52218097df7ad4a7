import type { BoardDocument } from './boardDocument';

export const BOARD_SAVE_DELAY_MS = 2000;

export interface BoardSaveEvents {
  onDirty: (dirty: boolean) => void;
  onSaving: (saving: boolean) => void;
  onSaved: (document: BoardDocument) => void;
  onFailed: (error: unknown) => void;
}

/**
 * Stores board changes two seconds after the last one, or at once on request. Saves run one
 * after another; a save that ends clears the pending change only when it is still the one it
 * stored, so a change made during a save is stored by the next one and never overwritten.
 */
export class BoardSaveQueue {
  private pending: BoardDocument | null = null;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private chain: Promise<void> = Promise.resolve();
  private running = 0;

  constructor(
    private readonly store: (document: BoardDocument) => Promise<void>,
    private readonly events: BoardSaveEvents,
    private readonly delayMs = BOARD_SAVE_DELAY_MS,
  ) {}

  get hasPending() {
    return this.pending !== null;
  }

  /** A new change: it becomes the pending document and the delay starts again. */
  schedule(document: BoardDocument) {
    this.pending = document;
    this.events.onDirty(true);
    clearTimeout(this.timer);
    this.timer = setTimeout(() => void this.saveNow(), this.delayMs);
  }

  /** Stores the pending document now (after any save still running); nothing when none is pending. */
  saveNow(): Promise<void> {
    clearTimeout(this.timer);
    this.timer = undefined;
    if (!this.pending) return this.chain;
    this.chain = this.chain.then(() => this.saveOnce());
    return this.chain;
  }

  private async saveOnce() {
    const document = this.pending;
    if (!document) return;
    this.running += 1;
    this.events.onSaving(true);
    try {
      await this.store(document);
      if (this.pending === document) {
        this.pending = null;
        this.events.onDirty(false);
      }
      this.events.onSaved(document);
    } catch (err) {
      this.events.onFailed(err);
    } finally {
      this.running -= 1;
      if (this.running === 0) this.events.onSaving(false);
    }
  }
}
