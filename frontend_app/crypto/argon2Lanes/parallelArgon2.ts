// Argon2id with its lanes filled at the same time by workers over one shared WebAssembly memory.
// The page hashes the inputs and the tag itself; the workers fill the blocks slice by slice.
import type { Bytes } from '../encoding';
import { abortBarrier, BARRIER_WORDS } from './laneBarrier';
import { INITIAL_PAGES, MAXIMUM_PAGES, laneLayout, prehashInput, type Argon2Input, type LaneLayout } from './laneMemory';
import type { LaneJob, LaneReply } from './laneWorker';

interface CoreExports {
  __heap_base: WebAssembly.Global;
  hash_scratch_bytes(): number;
  segment_scratch_bytes(): number;
  argon2_start(prehash: number, prehashLength: number, blocks: number, lanes: number, laneLength: number, scratch: number): void;
  argon2_finish(blocks: number, lanes: number, laneLength: number, tag: number, tagLength: number, scratch: number): void;
}

/** The parallel lanes cannot start here (core or workers unavailable); one lane gives the same key. */
export class LanesUnavailableError extends Error {}

let compiled: Promise<WebAssembly.Module> | null = null;
const idleWorkers: Worker[] = [];
let queue: Promise<unknown> = Promise.resolve();

const unavailable = (error: unknown) => new LanesUnavailableError(error instanceof Error ? error.message : String(error), { cause: error });

function coreModule(): Promise<WebAssembly.Module> {
  compiled ??= (async () => WebAssembly.compileStreaming(fetch(new URL('./out/argon2-core.wasm', import.meta.url))))().catch(
    (error: unknown) => {
      compiled = null;
      throw unavailable(error);
    },
  );
  return compiled;
}

function laneWorkers(count: number): Worker[] {
  try {
    while (idleWorkers.length < count) {
      idleWorkers.push(new Worker(new URL('./laneWorker.ts', import.meta.url), { type: 'module', name: 'argon2-lanes' }));
    }
  } catch (error) {
    throw unavailable(error);
  }
  return idleWorkers.slice(0, count);
}

function runJob(worker: Worker, job: LaneJob): Promise<void> {
  return new Promise((resolve, reject) => {
    worker.onmessage = (event: MessageEvent<LaneReply>) => (event.data.ok ? resolve() : reject(new Error(event.data.message)));
    // The worker reports its own failures; an error event means its script could not run at all.
    worker.onerror = (event) => {
      event.preventDefault();
      reject(unavailable(event.message || 'the Argon2id worker could not start'));
    };
    try {
      worker.postMessage(job);
    } catch (error) {
      // A browser that shows shared memory but will not hand it to a worker.
      reject(unavailable(error));
    }
  });
}

async function derive(input: Argon2Input): Promise<Bytes> {
  const module = await coreModule();
  let memory: WebAssembly.Memory;
  let core: CoreExports;
  try {
    memory = new WebAssembly.Memory({ initial: INITIAL_PAGES, maximum: MAXIMUM_PAGES, shared: true });
    core = (await WebAssembly.instantiate(module, { env: { memory } })).exports as unknown as CoreExports;
  } catch (error) {
    throw unavailable(error);
  }
  const prehash = prehashInput(input);
  const layout: LaneLayout = laneLayout(input, prehash.length, core.__heap_base.value as number, core.hash_scratch_bytes(), core.segment_scratch_bytes());
  memory.grow(layout.pages - memory.buffer.byteLength / 65536);
  try {
    new Uint8Array(memory.buffer).set(prehash, layout.prehash);
    prehash.fill(0);
    core.argon2_start(layout.prehash, layout.prehashLength, layout.blocks, layout.lanes, layout.laneLength, layout.hashScratch);

    const workerCount = Math.max(1, Math.min(input.lanes, navigator.hardwareConcurrency || 4));
    const barrier = new Int32Array(new SharedArrayBuffer(BARRIER_WORDS * 4));
    const workers = laneWorkers(workerCount);
    try {
      await Promise.all(
        workers.map((worker, index) => {
          const ownLanes = Array.from({ length: input.lanes }, (_, lane) => lane).filter((lane) => lane % workerCount === index);
          return runJob(worker, { module, memory, barrier, workers: workerCount, ownLanes, layout });
        }),
      );
    } catch (error) {
      // Lanes still waiting for the failed one are released, and none of these workers is reused.
      abortBarrier(barrier);
      for (const worker of workers) {
        worker.terminate();
        idleWorkers.splice(idleWorkers.indexOf(worker), 1);
      }
      throw error;
    }

    core.argon2_finish(layout.blocks, layout.lanes, layout.laneLength, layout.tag, input.tagLength, layout.hashScratch);
    const tag = new Uint8Array(input.tagLength);
    tag.set(new Uint8Array(memory.buffer, layout.tag, input.tagLength));
    return tag;
  } finally {
    // The blocks and inputs are key material.
    new Uint8Array(memory.buffer).fill(0);
  }
}

/** Argon2id of `input`, one derivation at a time (they would only compete for the same cores). */
export function argon2idOnLanes(input: Argon2Input): Promise<Bytes> {
  const result = queue.then(() => derive(input));
  queue = result.catch(() => undefined);
  return result;
}
