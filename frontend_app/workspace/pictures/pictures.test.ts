import { describe, expect, it } from 'vitest';
import { cardSize, renderAttachmentPreviewCard } from '../files/filePreviews';
import { declaredPictureSize, MAX_PICTURE_PIXELS } from './imageHeader';
import { hiResKey, pictureCrop } from './pictureGeometry';

describe('pictureCrop', () => {
  it.each([
    ['a flat picture is cropped to its centre 3 : 1 and keeps the smallest short side', 1000, 100, 64, { sx: 350, sy: 0, sw: 300, sh: 100, width: 64, height: 24 }],
    ['a small picture is scaled up to the long side', 50, 40, 64, { sx: 0, sy: 0, sw: 50, sh: 40, width: 64, height: 51 }],
    ['a tall picture is cropped the other way', 100, 1000, 64, { sx: 0, sy: 350, sw: 100, sh: 300, width: 24, height: 64 }],
    ['a 4 : 3 photo at 256 px', 4000, 3000, 256, { sx: 0, sy: 0, sw: 4000, sh: 3000, width: 256, height: 192 }],
    ['the smallest side grows with the long side', 900, 300, 128, { sx: 0, sy: 0, sw: 900, sh: 300, width: 128, height: 48 }],
  ])('%s', (_case, W, H, n, crop) => {
    expect(pictureCrop(W, H, n)).toEqual(crop);
  });
});

describe('hiResKey', () => {
  it.each([
    [128, 96, 3, 'f@256'],
    [128, 96, 1.5, 'f@192'],
    [100.2, 20, undefined, 'f@101'],
  ])('a %s × %s display at ratio %s renders %s', (w, h, ratio, key) => {
    expect(hiResKey('f', w, h, ratio)).toBe(key);
  });
});

const bytes = (...parts: (number[] | string)[]) =>
  Uint8Array.from(parts.flatMap((part) => (typeof part === 'string' ? [...part].map((c) => c.charCodeAt(0)) : part)));
const be32 = (n: number) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];

describe('declaredPictureSize', () => {
  it.each([
    ['PNG', bytes([0x89], 'PNG', [13, 10, 26, 10], be32(13), 'IHDR', be32(100000), be32(100000)), { width: 100000, height: 100000 }],
    ['JPEG after an APP0 segment', bytes([0xff, 0xd8, 0xff, 0xe0, 0, 4, 0, 0, 0xff, 0xc0, 0, 17, 8, 0x0b, 0xb8, 0x0f, 0xa0, 3]), { width: 4000, height: 3000 }],
    ['GIF', bytes('GIF89a', [0x10, 0x27, 0x20, 0x4e]), { width: 10000, height: 20000 }],
    ['WebP (VP8X)', bytes('RIFF', [0, 0, 0, 0], 'WEBPVP8X', [10, 0, 0, 0, 0, 0, 0, 0], [0x0f, 0x27, 0], [0x1f, 0x4e, 0], [0, 0]), { width: 10000, height: 20000 }],
    ['anything else', bytes('%PDF-1.4 and more bytes than a header'), null],
  ])('reads %s without decoding it', (_case, head, size) => {
    expect(declaredPictureSize(head)).toEqual(size);
  });

  it('puts a 100000 × 100000 PNG over the decoding limit', () => {
    expect(100000 * 100000).toBeGreaterThan(MAX_PICTURE_PIXELS);
  });
});

describe('renderAttachmentPreviewCard', () => {
  const card = (file: { name: string; type: string; size: number }) => new TextDecoder().decode(renderAttachmentPreviewCard(file));

  it('shows a long PDF name cut to 31 characters, its badge and its size in KB', () => {
    const svg = card({ name: `${'a'.repeat(41)}.pdf`, type: 'application/pdf', size: 52_000 });
    expect(svg).toContain(`>${'a'.repeat(31)}...</text>`);
    expect(svg).toContain('>PDF</text>');
    expect(svg).toContain('>51 KB</text>');
    expect(svg).toContain('>application/pdf</text>');
  });

  it('escapes every text and names files without a dot FILE', () => {
    const svg = card({ name: `<b>"o'k"&`, type: '', size: 3 });
    expect(svg).toContain('>FILE</text>');
    expect(svg).toContain('&lt;b&gt;&quot;o&apos;k&quot;&amp;');
    expect(svg).toContain('>application/octet-stream</text>');
  });

  it.each([
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1024 * 1024 - 1, '1024 KB'],
    [5 * 1048576, '5 MB'],
  ])('writes %i bytes as %s', (size, text) => {
    expect(cardSize(size)).toBe(text);
  });
});
