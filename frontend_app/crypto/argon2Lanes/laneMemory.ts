// Where each part of one derivation lives in the shared WebAssembly memory, and the hash input
// that seeds it. The page sizes the memory; the core only follows the offsets it is handed.

/** Pages the core's static data and stack need; build-core.sh links with the same size. */
export const INITIAL_PAGES = 2;
/** The largest memory the core accepts (320 MiB, above the largest allowed cost); see build-core.sh. */
export const MAXIMUM_PAGES = 5120;

const PAGE_BYTES = 65536;
const BLOCK_BYTES = 1024;
const SYNC_POINTS = 4;
const ARGON2_VERSION = 0x13;
const ARGON2ID_TYPE = 2;

export interface Argon2Input {
  password: Uint8Array;
  salt: Uint8Array;
  /** Optional key and associated data of the format; the app itself passes neither. */
  secret?: Uint8Array;
  associatedData?: Uint8Array;
  memoryKib: number;
  passes: number;
  lanes: number;
  tagLength: number;
}

export interface LaneLayout {
  lanes: number;
  laneLength: number;
  passes: number;
  hashScratch: number;
  prehash: number;
  prehashLength: number;
  tag: number;
  laneScratch: number;
  laneScratchBytes: number;
  blocks: number;
  blockBytes: number;
  pages: number;
}

const alignUp = (value: number, to: number) => Math.ceil(value / to) * to;

/** The H0 input: cost settings, then password, salt, secret and associated data, each behind its length. */
export function prehashInput(input: Argon2Input): Uint8Array {
  const secret = input.secret ?? new Uint8Array(0);
  const data = input.associatedData ?? new Uint8Array(0);
  const settings = [input.lanes, input.tagLength, input.memoryKib, input.passes, ARGON2_VERSION, ARGON2ID_TYPE];
  const parts = [input.password, input.salt, secret, data];
  const out = new Uint8Array(4 * settings.length + parts.reduce((sum, part) => sum + 4 + part.length, 0));
  const view = new DataView(out.buffer);
  let at = 0;
  for (const value of settings) {
    view.setUint32(at, value, true);
    at += 4;
  }
  for (const part of parts) {
    view.setUint32(at, part.length, true);
    out.set(part, at + 4);
    at += 4 + part.length;
  }
  return out;
}

/** Offsets for a derivation, starting at the first free byte of the core's memory. */
export function laneLayout(input: Argon2Input, prehashLength: number, heapBase: number, hashScratchBytes: number, segmentScratchBytes: number): LaneLayout {
  const { lanes } = input;
  // Whole segments per lane, at least two blocks each, as the format rounds the memory down.
  const segmentBlocks = Math.max(2, Math.floor(input.memoryKib / (lanes * SYNC_POINTS)));
  const laneLength = segmentBlocks * SYNC_POINTS;
  const hashScratch = alignUp(heapBase, 64);
  const prehash = hashScratch + hashScratchBytes;
  const tag = alignUp(prehash + prehashLength, 64);
  const laneScratch = alignUp(tag + input.tagLength, 64);
  const blocks = alignUp(laneScratch + lanes * segmentScratchBytes, BLOCK_BYTES);
  const blockBytes = lanes * laneLength * BLOCK_BYTES;
  const pages = Math.ceil((blocks + blockBytes) / PAGE_BYTES);
  if (pages > MAXIMUM_PAGES) throw new RangeError('The Argon2id memory cost is larger than this build supports.');
  return {
    lanes,
    laneLength,
    passes: input.passes,
    hashScratch,
    prehash,
    prehashLength,
    tag,
    laneScratch,
    laneScratchBytes: segmentScratchBytes,
    blocks,
    blockBytes,
    pages,
  };
}
