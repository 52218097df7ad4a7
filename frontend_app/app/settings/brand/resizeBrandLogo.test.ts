// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LOGO_NO_CANVAS, LOGO_NOT_ENCODED, LOGO_UNREADABLE, resizeBrandLogo } from './resizeBrandLogo';

// jsdom draws nothing: the picture's loading and each encoder's output size are stood in for.
let imageLoads = true;
let encodedSizes: Record<string, number | null> = {};
let hasContext = true;
const fills: string[] = [];

class StubImage {
  naturalWidth = 2000;
  naturalHeight = 1000;
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  set src(_: string) {
    queueMicrotask(() => (imageLoads ? this.onload?.() : this.onerror?.()));
  }
}

beforeEach(() => {
  imageLoads = true;
  hasContext = true;
  fills.length = 0;
  encodedSizes = { 'image/png': 1000, 'image/jpeg': 1000 };
  vi.stubGlobal('Image', StubImage);
  URL.createObjectURL = vi.fn(() => 'blob:x');
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement) {
    if (!hasContext) return null;
    return {
      drawImage: vi.fn(),
      fillRect: vi.fn(),
      set fillStyle(colour: string) {
        fills.push(colour);
      },
    } as unknown as CanvasRenderingContext2D;
  } as never);
  vi.spyOn(HTMLCanvasElement.prototype, 'toBlob').mockImplementation((done: BlobCallback, type?: string) => {
    const size = encodedSizes[type ?? 'image/png'];
    done(size === null ? null : new Blob([new Uint8Array(size)], { type }));
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const file = new Blob(['x'], { type: 'image/png' });

describe('resizeBrandLogo', () => {
  it('encodes a small enough picture as PNG at the shrunken size', async () => {
    const logo = await resizeBrandLogo(file);
    expect([logo.contentType, logo.width, logo.height, logo.bytes.byteLength]).toEqual(['image/png', 512, 256, 1000]);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:x');
  });

  it('falls back to JPEG on white when the PNG is over 256 KiB', async () => {
    encodedSizes['image/png'] = 262_145;
    encodedSizes['image/jpeg'] = 262_144;
    const logo = await resizeBrandLogo(file);
    expect(logo.contentType).toBe('image/jpeg');
    expect(fills).toEqual(['#ffffff']);
  });

  it.each([
    { name: 'an unreadable file', setup: () => (imageLoads = false), message: LOGO_UNREADABLE },
    { name: 'no 2D canvas', setup: () => (hasContext = false), message: LOGO_NO_CANVAS },
    { name: 'an encoder giving nothing', setup: () => (encodedSizes['image/png'] = null), message: LOGO_NOT_ENCODED },
    {
      name: 'a JPEG still too large',
      setup: () => (encodedSizes = { 'image/png': 400_000, 'image/jpeg': 262_145 }),
      message: 'That logo is still over 256 KB after resizing. Try a simpler image.',
    },
  ])('fails on $name with its message', async ({ setup, message }) => {
    setup();
    await expect(resizeBrandLogo(file)).rejects.toThrow(message);
  });
});
