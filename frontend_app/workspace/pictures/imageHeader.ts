/** Pictures larger than this many pixels are refused before they are decoded. */
export const MAX_PICTURE_PIXELS = 100_000_000;
export const PICTURE_TOO_LARGE = 'This picture is too large to open (over 100 megapixels)';

const u16be = (b: Uint8Array, at: number) => (b[at] << 8) | b[at + 1];
const u16le = (b: Uint8Array, at: number) => b[at] | (b[at + 1] << 8);
const u24le = (b: Uint8Array, at: number) => b[at] | (b[at + 1] << 8) | (b[at + 2] << 16);
const u32be = (b: Uint8Array, at: number) => ((b[at] << 24) >>> 0) + ((b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);
const ascii = (b: Uint8Array, at: number, length: number) => String.fromCharCode(...b.subarray(at, at + length));

function jpegSize(b: Uint8Array): { width: number; height: number } | null {
  let at = 2;
  while (at + 9 < b.length) {
    if (b[at] !== 0xff) return null;
    const marker = b[at + 1];
    if (marker === 0xff) {
      at += 1;
      continue;
    }
    const length = u16be(b, at + 2);
    // Start-of-frame markers (not DHT 0xC4, JPG 0xC8 or DAC 0xCC) hold the size.
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      return { height: u16be(b, at + 5), width: u16be(b, at + 7) };
    }
    at += 2 + length;
  }
  return null;
}

/**
 * The size a picture file declares in its header (PNG, JPEG, GIF, WebP, BMP), read without
 * decoding it; null for other or unreadable files.
 */
export function declaredPictureSize(head: Uint8Array): { width: number; height: number } | null {
  if (head.length >= 24 && head[0] === 0x89 && ascii(head, 1, 3) === 'PNG') return { width: u32be(head, 16), height: u32be(head, 20) };
  if (head.length >= 4 && head[0] === 0xff && head[1] === 0xd8) return jpegSize(head);
  if (head.length >= 10 && ascii(head, 0, 3) === 'GIF') return { width: u16le(head, 6), height: u16le(head, 8) };
  if (head.length >= 30 && ascii(head, 0, 4) === 'RIFF' && ascii(head, 8, 4) === 'WEBP') {
    const chunk = ascii(head, 12, 4);
    if (chunk === 'VP8X') return { width: u24le(head, 24) + 1, height: u24le(head, 27) + 1 };
    if (chunk === 'VP8L') {
      const bits = head[21] | (head[22] << 8) | (head[23] << 16) | (head[24] << 24);
      return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
    }
    if (chunk === 'VP8 ') return { width: u16le(head, 26) & 0x3fff, height: u16le(head, 28) & 0x3fff };
  }
  if (head.length >= 26 && ascii(head, 0, 2) === 'BM') {
    const view = new DataView(head.buffer, head.byteOffset, head.byteLength);
    return { width: Math.abs(view.getInt32(18, true)), height: Math.abs(view.getInt32(22, true)) };
  }
  return null;
}

const HEADER_BYTES = 256 * 1024;

/** Refuses a picture whose header declares more pixels than the page can safely decode. */
export async function requireDecodableSize(file: Blob): Promise<void> {
  const head = new Uint8Array(await file.slice(0, HEADER_BYTES).arrayBuffer());
  const size = declaredPictureSize(head);
  if (size && size.width * size.height > MAX_PICTURE_PIXELS) throw new Error(PICTURE_TOO_LARGE);
}
