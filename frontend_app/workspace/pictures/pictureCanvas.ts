import { toBase64 } from '../../crypto';
import { requireDecodableSize } from './imageHeader';
import { HI_RES_QUALITY, pictureCrop, THUMBNAIL_BUDGET, THUMBNAIL_LONG_SIDE, THUMBNAIL_QUALITIES } from './pictureGeometry';

export const CANVAS_UNAVAILABLE = 'Canvas rendering is unavailable';
export const ENCODE_FAILED = 'Failed to encode node image';

/** Decodes a picture file after checking the size its header declares; rejects when it cannot be read. */
export async function decodePicture(file: Blob): Promise<ImageBitmap> {
  await requireDecodableSize(file);
  return createImageBitmap(file);
}

/** The centred crop of the picture (at most 3 : 1) drawn with its long side at `longSide` pixels. */
export async function renderPictureCanvas(file: Blob, longSide: number): Promise<HTMLCanvasElement> {
  const bitmap = await decodePicture(file);
  try {
    const crop = pictureCrop(bitmap.width, bitmap.height, longSide);
    const canvas = document.createElement('canvas');
    canvas.width = crop.width;
    canvas.height = crop.height;
    const context = canvas.getContext('2d');
    if (!context) throw new Error(CANVAS_UNAVAILABLE);
    context.imageSmoothingQuality = 'high';
    context.drawImage(bitmap, crop.sx, crop.sy, crop.sw, crop.sh, 0, 0, crop.width, crop.height);
    return canvas;
  } finally {
    bitmap.close();
  }
}

/** The canvas encoded; platforms that cannot write the type give their own (PNG). */
export function encodeCanvas(canvas: HTMLCanvasElement, type: string, quality: number, failure: string): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error(failure))), type, quality);
  });
}

async function dataUrlOf(blob: Blob): Promise<string> {
  return `data:${blob.type || 'image/webp'};base64,${toBase64(new Uint8Array(await blob.arrayBuffer()))}`;
}

export interface NodePictureThumbnail {
  thumb: string;
  w: number;
  h: number;
}

/**
 * A node's thumbnail: the picture at 64 px on its long side as a WebP data URL, at the first
 * quality that keeps it within 8192 characters (the last one otherwise).
 */
export async function makeNodePicture(file: Blob): Promise<NodePictureThumbnail> {
  const canvas = await renderPictureCanvas(file, THUMBNAIL_LONG_SIDE);
  let thumb = '';
  for (const quality of THUMBNAIL_QUALITIES) {
    thumb = await dataUrlOf(await encodeCanvas(canvas, 'image/webp', quality, ENCODE_FAILED));
    if (thumb.length <= THUMBNAIL_BUDGET) break;
  }
  return { thumb, w: canvas.width, h: canvas.height };
}

/** A sharper rendering of the full-size picture for a larger display, as an object address. */
export async function renderHiResPicture(blob: Blob, longSide: number): Promise<string> {
  const canvas = await renderPictureCanvas(blob, longSide);
  return URL.createObjectURL(await encodeCanvas(canvas, 'image/webp', HI_RES_QUALITY, ENCODE_FAILED));
}
