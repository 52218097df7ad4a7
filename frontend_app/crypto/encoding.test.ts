import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { concatBytes, fromBase64, randomBytes, toBase64, toHex, utf8EncodeLarge } from './encoding';
import { CryptoError } from './errors';

const bytes = (...values: number[]) => Uint8Array.from(values);

// Stand-ins with the platform codec's contract (a method on the bytes, a static decoder that
// throws on bad text), so both paths run the same cases here whatever this engine offers.
const platformCodec = {
  toBase64(this: Uint8Array): string {
    return btoa(Array.from(this, (byte) => String.fromCharCode(byte)).join(''));
  },
  fromBase64(text: string): Uint8Array {
    return Uint8Array.from(atob(text), (char) => char.charCodeAt(0));
  },
};

type Codec = { toBase64?: (this: Uint8Array) => string; fromBase64?: (text: string) => Uint8Array };

/** Puts `codec` in place of whatever codec this engine has (none for a missing member); answers the undo. */
function replacePlatformCodec(codec: Codec): () => void {
  const slots = [
    [Uint8Array.prototype, 'toBase64', codec.toBase64],
    [Uint8Array, 'fromBase64', codec.fromBase64],
  ] as const;
  const previous = slots.map(([target, name]) => Object.getOwnPropertyDescriptor(target, name));
  const put = (target: object, name: string, descriptor: PropertyDescriptor | undefined) => {
    if (descriptor) Object.defineProperty(target, name, descriptor);
    else delete (target as Record<string, unknown>)[name];
  };
  slots.forEach(([target, name, value]) => put(target, name, value && { value, configurable: true, writable: true }));
  return () => slots.forEach(([target, name], i) => put(target, name, previous[i]));
}

describe.each([
  ['portable code', {}],
  ['the platform codec', platformCodec],
])('Base64 through %s', (_path, codec: Codec) => {
  let restore = () => {};
  beforeAll(() => {
    restore = replacePlatformCodec(codec);
  });
  afterAll(() => restore());

  it.each([
    ['', ''],
    ['f', 'Zg=='],
    ['fo', 'Zm8='],
    ['foo', 'Zm9v'],
    ['foob', 'Zm9vYg=='],
    ['fooba', 'Zm9vYmE='],
    ['foobar', 'Zm9vYmFy'],
  ])('encodes %j as the standard padded form %j and back', (plain, encoded) => {
    const raw = new TextEncoder().encode(plain);
    expect(toBase64(raw)).toBe(encoded);
    expect(fromBase64(encoded)).toEqual(raw);
  });

  it('uses the standard alphabet with + and /, never the URL-safe one', () => {
    expect(toBase64(bytes(0xfb, 0xff, 0xbf))).toBe('+/+/');
    expect(fromBase64('+/+/')).toEqual(bytes(0xfb, 0xff, 0xbf));
  });

  it('writes 32 zero bytes as 44 characters ending in one "="', () => {
    const text = toBase64(new Uint8Array(32));
    expect(text).toHaveLength(44);
    expect(text.endsWith('A=')).toBe(true);
  });

  it.each([
    ['padding left off', 'Zm9vYg', 'foob'],
    ['one pad left off', 'Zm9vYmE', 'fooba'],
    ['line breaks and spaces', 'Zm9v\r\nYmFy ', 'foobar'],
    ['tabs and form feeds', '\tZm9v\fYg==', 'foob'],
    ['padding split by a line break', 'Zm9vYg=\n=', 'foob'],
    ['set bits after the last whole byte', 'Zh==', 'f'],
  ])('decodes a value with %s', (_case, text, plain) => {
    expect(new TextDecoder().decode(fromBase64(text))).toBe(plain);
  });

  it.each([
    ['a URL-safe character', 'Zm9v-_=='],
    ['a non-ASCII character', 'Zm9vYé=='],
    ['an impossible length', 'Zm9vY'],
    ['padding in the middle', 'Zg==Zm8='],
    ['three pad characters', 'Z==='],
    ['padding on an unpadded length', 'Zm8=='],
    ['a lone pad', '='],
  ])('refuses text with %s with a clear error', (_case, text) => {
    expect(() => fromBase64(text)).toThrow(CryptoError);
    expect(() => fromBase64(text)).toThrow(/^Invalid Base64 text/);
  });

  it('refuses a value that is not a string', () => {
    expect(() => fromBase64(42 as unknown as string)).toThrow(CryptoError);
  });

  it('round-trips every byte value and large inputs', () => {
    const all = Uint8Array.from({ length: 256 * 3 + 2 }, (_, i) => (i * 7) & 0xff);
    expect(fromBase64(toBase64(all))).toEqual(all);
  });
});

describe('hex, random bytes and concatenation', () => {
  it('writes lower-case hex, two digits per byte', () => {
    expect(toHex(bytes(0x00, 0x0f, 0xff))).toBe('000fff');
    expect(toHex(bytes(0xab, 0xcd))).toBe('abcd');
  });

  it('draws the requested count, also beyond one platform call', () => {
    const many = randomBytes(70000);
    expect(many).toHaveLength(70000);
    // The tail past the first 64 KiB call must be filled too.
    expect(many.subarray(65536).some((b) => b !== 0)).toBe(true);
  });

  it('joins parts in argument order', () => {
    expect(concatBytes(bytes(1), new Uint8Array(0), bytes(2, 3))).toEqual(bytes(1, 2, 3));
  });
});

describe('UTF-8 of large texts', () => {
  it.each([
    ['nothing', ''],
    ['ASCII', '{"text":"Plan"}'],
    ['two- and three-byte characters', 'Grüße — 日本'],
    ['a surrogate pair', 'map 🗺️'],
    ['a lone surrogate, as the replacement character', 'a\ud800b'],
  ])('gives the bytes of the platform encoder for %s', (_case, text) => {
    expect([...utf8EncodeLarge(text)]).toEqual([...new TextEncoder().encode(text)]);
  });
});
