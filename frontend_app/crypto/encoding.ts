import { CryptoError } from './errors';

/** A byte string backed by an ordinary ArrayBuffer, as Web Crypto accepts it. */
export type Bytes = Uint8Array<ArrayBuffer>;

const BASE64_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const BASE64_VALUES = new Int16Array(128).fill(-1);
for (let i = 0; i < BASE64_ALPHABET.length; i++) BASE64_VALUES[BASE64_ALPHABET.charCodeAt(i)] = i;

const HEX_DIGITS = '0123456789abcdef';
const RANDOM_CHUNK = 65536; // getRandomValues refuses more per call

const BASE64_CODES = Uint8Array.from(BASE64_ALPHABET, (c) => c.charCodeAt(0));
const PAD_CODE = 0x3d; // "="
const ASCII_WHITESPACE = /[\t\n\f\r ]/g;
const asciiDecoder = new TextDecoder('latin1');

// Recent engines encode and decode Base64 natively, many times faster than script; the
// portable code below gives the same text and bytes where they do not.
interface PlatformBase64 {
  toBase64?: (this: Uint8Array) => string;
}
interface PlatformBase64Constructor {
  fromBase64?: (text: string) => Bytes;
}

/** Standard Base64 with `=` padding and no line breaks; empty input gives "". */
export function toBase64(bytes: Uint8Array): string {
  const platformEncode = (bytes as PlatformBase64).toBase64;
  return typeof platformEncode === 'function' ? platformEncode.call(bytes) : toBase64Portable(bytes);
}

function toBase64Portable(bytes: Uint8Array): string {
  const out = new Uint8Array(Math.ceil(bytes.length / 3) * 4);
  const full = bytes.length - (bytes.length % 3);
  let o = 0;
  for (let i = 0; i < full; i += 3) {
    const n = (bytes[i]! << 16) | (bytes[i + 1]! << 8) | bytes[i + 2]!;
    out[o++] = BASE64_CODES[n >> 18]!;
    out[o++] = BASE64_CODES[(n >> 12) & 63]!;
    out[o++] = BASE64_CODES[(n >> 6) & 63]!;
    out[o++] = BASE64_CODES[n & 63]!;
  }
  const rest = bytes.length - full;
  if (rest > 0) {
    const n = (bytes[full]! << 16) | (rest === 2 ? bytes[full + 1]! << 8 : 0);
    out[o++] = BASE64_CODES[n >> 18]!;
    out[o++] = BASE64_CODES[(n >> 12) & 63]!;
    out[o++] = rest === 2 ? BASE64_CODES[(n >> 6) & 63]! : PAD_CODE;
    out[o++] = PAD_CODE;
  }
  return asciiDecoder.decode(out);
}

function base64Value(text: string, index: number): number {
  const code = text.charCodeAt(index);
  const value = code < 128 ? BASE64_VALUES[code]! : -1;
  if (value < 0) throw new CryptoError('Invalid Base64 text: it contains a character outside the alphabet.');
  return value;
}

/**
 * Decodes standard Base64 the way the platform's decoder does: ASCII white space is ignored,
 * padding may be present or absent, any other character or an impossible length fails.
 */
export function fromBase64(text: string): Bytes {
  if (typeof text !== 'string') throw new CryptoError('Base64 text must be a string.');
  const platformDecode = (Uint8Array as PlatformBase64Constructor).fromBase64;
  if (typeof platformDecode === 'function') {
    try {
      return platformDecode.call(Uint8Array, text);
    } catch {
      // The portable decoder refuses the same texts and says why.
    }
  }
  return fromBase64Portable(text);
}

function fromBase64Portable(text: string): Bytes {
  let compact = text.replace(ASCII_WHITESPACE, '');
  if (compact.length % 4 === 0) {
    if (compact.endsWith('==')) compact = compact.slice(0, -2);
    else if (compact.endsWith('=')) compact = compact.slice(0, -1);
  }
  if (compact.length % 4 === 1) throw new CryptoError('Invalid Base64 text: its length is not possible.');
  const out = new Uint8Array((compact.length * 3) >> 2);
  const full = compact.length - (compact.length % 4);
  let o = 0;
  for (let i = 0; i < full; i += 4) {
    const n =
      (base64Value(compact, i) << 18) |
      (base64Value(compact, i + 1) << 12) |
      (base64Value(compact, i + 2) << 6) |
      base64Value(compact, i + 3);
    out[o++] = n >> 16;
    out[o++] = (n >> 8) & 0xff;
    out[o++] = n & 0xff;
  }
  const rest = compact.length - full;
  if (rest >= 2) {
    const n =
      (base64Value(compact, full) << 18) |
      (base64Value(compact, full + 1) << 12) |
      (rest === 3 ? base64Value(compact, full + 2) << 6 : 0);
    out[o++] = n >> 16;
    if (rest === 3) out[o++] = (n >> 8) & 0xff;
  }
  return out;
}

/** Lower-case hexadecimal, two digits per byte, no separators. */
export function toHex(bytes: Uint8Array): string {
  let out = '';
  for (const byte of bytes) out += HEX_DIGITS[byte >> 4]! + HEX_DIGITS[byte & 15]!;
  return out;
}

/** `count` bytes from the platform's cryptographically secure random source. */
export function randomBytes(count: number): Bytes {
  const out = new Uint8Array(count);
  for (let offset = 0; offset < count; offset += RANDOM_CHUNK) {
    crypto.getRandomValues(out.subarray(offset, Math.min(count, offset + RANDOM_CHUNK)));
  }
  return out;
}

/** The inputs joined in argument order, as one new byte string. */
export function concatBytes(...parts: Uint8Array[]): Bytes {
  let length = 0;
  for (const part of parts) length += part.length;
  const out = new Uint8Array(length);
  let offset = 0;
  for (const part of parts) {
    out.set(part, offset);
    offset += part.length;
  }
  return out;
}

const utf8Encoder = new TextEncoder();
const utf8Decoder = new TextDecoder('utf-8');

/** UTF-8 bytes of a text, exactly as given (no trimming or normalisation). */
export function utf8Encode(text: string): Bytes {
  return utf8Encoder.encode(text);
}

/**
 * The same bytes as `utf8Encode`, written straight into a buffer with room for
 * the longest encoding: for large texts this saves the encoder's own second copy.
 * The answer is a view on that larger buffer.
 */
export function utf8EncodeLarge(text: string): Bytes {
  const buffer = new Uint8Array(text.length * 3);
  const { written } = utf8Encoder.encodeInto(text, buffer);
  return buffer.subarray(0, written);
}

export function utf8Decode(bytes: Uint8Array): string {
  return utf8Decoder.decode(bytes);
}

/**
 * The same bytes as a view over an ordinary ArrayBuffer, which Web Crypto requires;
 * copies only when the input lives in a shared buffer.
 */
export function asBufferView(bytes: Uint8Array): Bytes {
  if (!(bytes instanceof Uint8Array)) throw new CryptoError('Expected a byte string.');
  return bytes.buffer instanceof ArrayBuffer ? (bytes as Bytes) : new Uint8Array(bytes);
}
