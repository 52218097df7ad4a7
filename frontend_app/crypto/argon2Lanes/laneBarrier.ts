// A reusable barrier over shared memory for the lane workers: nobody starts a slice before every
// lane has finished the one before, since the next slice reads their blocks. A worker that fails
// raises the abort flag so the others stop waiting instead of hanging.

const ARRIVED = 0;
const GENERATION = 1;
const ABORTED = 2;

export const BARRIER_WORDS = 3;

export class LaneAbortedError extends Error {}

export function arriveAndWait(words: Int32Array, parties: number): void {
  const generation = Atomics.load(words, GENERATION);
  if (Atomics.add(words, ARRIVED, 1) === parties - 1) {
    Atomics.store(words, ARRIVED, 0);
    Atomics.add(words, GENERATION, 1);
    Atomics.notify(words, GENERATION);
  } else {
    while (Atomics.load(words, GENERATION) === generation && Atomics.load(words, ABORTED) === 0) {
      Atomics.wait(words, GENERATION, generation);
    }
  }
  if (Atomics.load(words, ABORTED) !== 0) throw new LaneAbortedError('another lane failed');
}

export function abortBarrier(words: Int32Array): void {
  Atomics.store(words, ABORTED, 1);
  Atomics.add(words, GENERATION, 1);
  Atomics.notify(words, GENERATION);
}
