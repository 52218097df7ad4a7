import { Inflate, strFromU8 } from 'fflate';

// Reads the entries of an .xmind archive that the reader asks for, and holds
// against archives built to exhaust the page: every entry is checked before
// anything is inflated (count, method, unique name, no entry overlapping
// another), and all bytes inflated from one file share one budget, the text
// limit of the other formats. Inflating streams and stops the moment an entry
// gives more than it declares.

export const MAX_XMIND_ARCHIVE_BYTES = 256 * 1024 * 1024;
export const MAX_XMIND_INFLATED_BYTES = 64 * 1024 * 1024;
export const MAX_XMIND_ENTRIES = 10_000;

export const NOT_A_ZIP = 'Could not read .xmind file — not a valid ZIP archive';
export const TOO_LARGE = 'The .xmind file is too large to import.';
export const OVERLAPPING_ENTRIES = 'Could not read .xmind file — entries of its archive overlap';

export function duplicateEntryMessage(name: string): string {
  return `Could not read .xmind file — its archive holds more than one entry named ${name}`;
}

export function invalidEntryMessage(name: string): string {
  return `Invalid ${name} in .xmind file`;
}

const END_OF_DIRECTORY = 0x06054b50;
const ZIP64_LOCATOR = 0x07064b50;
const ZIP64_END_OF_DIRECTORY = 0x06064b50;
const DIRECTORY_ENTRY = 0x02014b50;
const LOCAL_ENTRY = 0x04034b50;
const ZIP64_EXTRA = 0x0001;
const UTF8_NAME_FLAG = 0x800;
const STORED = 0;
const DEFLATED = 8;
const MAX_COMMENT = 0xffff;
const INFLATE_SLICE = 64 * 1024;

class ArchiveRefused extends Error {}

interface Entry {
  name: string;
  method: number;
  packedSize: number;
  size: number;
  /** Where the entry's local record starts and its packed data ends. */
  start: number;
  dataStart: number;
  end: number;
}

class ArchiveView {
  private readonly view: DataView;

  constructor(readonly bytes: Uint8Array) {
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  }

  private within(at: number, length: number): void {
    if (at < 0 || at + length > this.bytes.length) throw new ArchiveRefused(NOT_A_ZIP);
  }

  u16(at: number): number {
    this.within(at, 2);
    return this.view.getUint16(at, true);
  }

  u32(at: number): number {
    this.within(at, 4);
    return this.view.getUint32(at, true);
  }

  /** Sizes and offsets past 2^53 exist in no file the page can hold. */
  u64(at: number): number {
    this.within(at, 8);
    const value = this.view.getBigUint64(at, true);
    if (value > BigInt(Number.MAX_SAFE_INTEGER)) throw new ArchiveRefused(NOT_A_ZIP);
    return Number(value);
  }

  slice(at: number, length: number): Uint8Array {
    this.within(at, length);
    return this.bytes.subarray(at, at + length);
  }
}

interface Directory {
  count: number;
  offset: number;
}

function findDirectory(archive: ArchiveView): Directory {
  const last = archive.bytes.length - 22;
  let end = last;
  while (archive.u32(end) !== END_OF_DIRECTORY) {
    end -= 1;
    if (end < 0 || last - end > MAX_COMMENT) throw new ArchiveRefused(NOT_A_ZIP);
  }
  let count = archive.u16(end + 10);
  let offset = archive.u32(end + 16);
  if ((count === 0xffff || offset === 0xffffffff) && end >= 20 && archive.u32(end - 20) === ZIP64_LOCATOR) {
    const record = archive.u64(end - 12);
    if (archive.u32(record) !== ZIP64_END_OF_DIRECTORY) throw new ArchiveRefused(NOT_A_ZIP);
    count = archive.u64(record + 32);
    offset = archive.u64(record + 48);
  }
  return { count, offset };
}

/** The fields a directory record marks as 0xffffffff are in its ZIP64 extra field, in this order. */
function applyZip64Extra(archive: ArchiveView, extraStart: number, extraEnd: number, fields: Record<'size' | 'packedSize' | 'start', number>): void {
  const wide = (['size', 'packedSize', 'start'] as const).filter((key) => fields[key] === 0xffffffff);
  if (wide.length === 0) return;
  for (let at = extraStart; at + 4 <= extraEnd; at += 4 + archive.u16(at + 2)) {
    if (archive.u16(at) !== ZIP64_EXTRA) continue;
    wide.forEach((key, i) => {
      fields[key] = archive.u64(at + 4 + 8 * i);
    });
    return;
  }
}

function readDirectory(archive: ArchiveView): Entry[] {
  const { count, offset } = findDirectory(archive);
  if (count > MAX_XMIND_ENTRIES) throw new ArchiveRefused(TOO_LARGE);
  const entries: Entry[] = [];
  let at = offset;
  for (let i = 0; i < count; i++) {
    if (archive.u32(at) !== DIRECTORY_ENTRY) throw new ArchiveRefused(NOT_A_ZIP);
    const flags = archive.u16(at + 8);
    const method = archive.u16(at + 10);
    if (method !== STORED && method !== DEFLATED) throw new ArchiveRefused(NOT_A_ZIP);
    const nameLength = archive.u16(at + 28);
    const extraLength = archive.u16(at + 30);
    const commentLength = archive.u16(at + 32);
    const name = strFromU8(archive.slice(at + 46, nameLength), (flags & UTF8_NAME_FLAG) === 0);
    const fields = { packedSize: archive.u32(at + 20), size: archive.u32(at + 24), start: archive.u32(at + 42) };
    const extraStart = at + 46 + nameLength;
    applyZip64Extra(archive, extraStart, extraStart + extraLength, fields);
    if (archive.u32(fields.start) !== LOCAL_ENTRY) throw new ArchiveRefused(NOT_A_ZIP);
    const dataStart = fields.start + 30 + archive.u16(fields.start + 26) + archive.u16(fields.start + 28);
    const end = dataStart + fields.packedSize;
    if (end > offset) throw new ArchiveRefused(NOT_A_ZIP);
    entries.push({ name, method, packedSize: fields.packedSize, size: fields.size, start: fields.start, dataStart, end });
    at = extraStart + extraLength + commentLength;
  }
  return entries;
}

/** No entry's bytes are part of another's, and names are unique. */
function assertDistinctEntries(entries: Entry[]): void {
  const byStart = [...entries].sort((a, b) => a.start - b.start);
  for (let i = 1; i < byStart.length; i++) {
    if (byStart[i]!.start < byStart[i - 1]!.end) throw new ArchiveRefused(OVERLAPPING_ENTRIES);
  }
  const names = new Set<string>();
  for (const entry of entries) {
    if (names.has(entry.name)) throw new ArchiveRefused(duplicateEntryMessage(entry.name));
    names.add(entry.name);
  }
}

function concatenate(chunks: Uint8Array[], length: number): Uint8Array {
  const out = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

/** Inflates an entry in slices, stopping as soon as it gives more than it declares. */
function inflateEntry(archive: ArchiveView, entry: Entry): Uint8Array {
  const packed = archive.slice(entry.dataStart, entry.packedSize);
  if (entry.method === STORED) {
    if (entry.packedSize !== entry.size) throw new ArchiveRefused(invalidEntryMessage(entry.name));
    return packed;
  }
  const chunks: Uint8Array[] = [];
  let inflated = 0;
  const inflate = new Inflate((chunk) => {
    inflated += chunk.length;
    if (inflated > entry.size) throw new ArchiveRefused(invalidEntryMessage(entry.name));
    chunks.push(chunk);
  });
  for (let at = 0; at < packed.length || at === 0; at += INFLATE_SLICE) {
    const end = Math.min(at + INFLATE_SLICE, packed.length);
    inflate.push(packed.subarray(at, end), end === packed.length);
  }
  if (inflated !== entry.size) throw new ArchiveRefused(invalidEntryMessage(entry.name));
  return concatenate(chunks, inflated);
}

function refusedMessage(err: unknown): string {
  return err instanceof ArchiveRefused ? err.message : NOT_A_ZIP;
}

/** An archive whose directory has been checked whole; entries are inflated on request. */
export class XmindArchive {
  private readonly archive: ArchiveView;
  private readonly entries: Map<string, Entry>;
  private budget = MAX_XMIND_INFLATED_BYTES;

  /** Fails with a message for the user when the archive is not one the page may read. */
  constructor(bytes: Uint8Array) {
    if (bytes.length > MAX_XMIND_ARCHIVE_BYTES) throw new Error(TOO_LARGE);
    this.archive = new ArchiveView(bytes);
    try {
      const entries = readDirectory(this.archive);
      assertDistinctEntries(entries);
      this.entries = new Map(entries.map((entry) => [entry.name, entry]));
    } catch (err) {
      throw new Error(refusedMessage(err));
    }
  }

  has(name: string): boolean {
    return this.entries.has(name);
  }

  /** The entry's bytes, inflated within what is left of the file's budget. */
  read(name: string): Uint8Array {
    const entry = this.entries.get(name);
    if (!entry) throw new Error(`No ${name} in .xmind file`);
    if (entry.size > this.budget) throw new Error(TOO_LARGE);
    this.budget -= entry.size;
    try {
      return inflateEntry(this.archive, entry);
    } catch (err) {
      throw new Error(refusedMessage(err));
    }
  }
}
