// One lane worker: fills its lanes of every slice in the shared memory, meeting the other workers
// at the barrier between slices.
import { abortBarrier, arriveAndWait } from './laneBarrier';
import type { LaneLayout } from './laneMemory';

export interface LaneJob {
  module: WebAssembly.Module;
  memory: WebAssembly.Memory;
  barrier: Int32Array;
  workers: number;
  ownLanes: number[];
  layout: LaneLayout;
}

export type LaneReply = { ok: true } | { ok: false; message: string };

interface CoreExports {
  argon2_fill_segment(blocks: number, lanes: number, laneLength: number, passes: number, pass: number, slice: number, lane: number, scratch: number): void;
}

const SLICES = 4;

async function fillLanes(job: LaneJob): Promise<void> {
  const instance = await WebAssembly.instantiate(job.module, { env: { memory: job.memory } });
  const core = instance.exports as unknown as CoreExports;
  const { blocks, lanes, laneLength, passes, laneScratch, laneScratchBytes } = job.layout;
  for (let pass = 0; pass < passes; pass++) {
    for (let slice = 0; slice < SLICES; slice++) {
      for (const lane of job.ownLanes) {
        core.argon2_fill_segment(blocks, lanes, laneLength, passes, pass, slice, lane, laneScratch + lane * laneScratchBytes);
      }
      const last = pass === passes - 1 && slice === SLICES - 1;
      if (!last) arriveAndWait(job.barrier, job.workers);
    }
  }
}

self.onmessage = async (event: MessageEvent<LaneJob>) => {
  const job = event.data;
  try {
    await fillLanes(job);
    self.postMessage({ ok: true } satisfies LaneReply);
  } catch (error) {
    abortBarrier(job.barrier);
    self.postMessage({ ok: false, message: error instanceof Error ? error.message : String(error) } satisfies LaneReply);
  }
};
