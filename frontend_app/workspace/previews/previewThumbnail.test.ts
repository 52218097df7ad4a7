import { afterEach, describe, expect, it, vi } from 'vitest';
import { previewThumbnail } from './previewThumbnail';

afterEach(() => vi.unstubAllGlobals());

describe('previewThumbnail', () => {
  const picture = new Blob([new Uint8Array([1, 2, 3])], { type: 'image/webp' });

  it.each([
    ['the browser cannot scale pictures off the page', undefined],
    ['the picture does not open', () => Promise.reject(new DOMException('The source image could not be decoded.', 'InvalidStateError'))],
  ])('answers the picture itself when %s', async (_case, createImageBitmap) => {
    vi.stubGlobal('createImageBitmap', createImageBitmap);
    vi.stubGlobal('OffscreenCanvas', class {});
    await expect(previewThumbnail(picture)).resolves.toBe(picture);
  });
});
