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

/** A decoded picture with the size of the file's own picture; the bitmap may be smaller. */
export interface DecodedPicture {
  bitmap: ImageBitmap;
  width: number;
  height: number;
}

/** Long side of the copy kept for thumbnails and previews: a few times what they show. */
const WORKING_LONG_SIDE = 640;
const workingPictures = new WeakMap<Blob, Promise<DecodedPicture>>();

async function decodeWorkingCopy(file: Blob): Promise<DecodedPicture> {
  const full = await decodePicture(file);
  const { width, height } = full;
  const scale = WORKING_LONG_SIDE / Math.max(width, height);
  if (scale >= 1) return { bitmap: full, width, height };
  try {
    const resizeWidth = Math.max(1, Math.round(width * scale));
    const resizeHeight = Math.max(1, Math.round(height * scale));
    return { bitmap: await createImageBitmap(full, { resizeWidth, resizeHeight, resizeQuality: 'high' }), width, height };
  } finally {
    full.close();
  }
}

/**
 * The picture decoded once per file, for its thumbnail and its preview alike (decoding a large
 * photograph costs more than everything else done with it). The copy lives as long as the file.
 */
export function decodeWorkingPicture(file: Blob): Promise<DecodedPicture> {
  let decoded = workingPictures.get(file);
  if (!decoded) {
    decoded = decodeWorkingCopy(file);
    workingPictures.set(file, decoded);
    decoded.catch(() => workingPictures.delete(file));
  }
  return decoded;
}

/** The centred crop of the picture (at most 3 : 1) drawn with its long side at `longSide` pixels. */
function drawPictureCrop(picture: DecodedPicture, longSide: number): HTMLCanvasElement {
  const crop = pictureCrop(picture.width, picture.height, longSide);
  const kx = picture.bitmap.width / picture.width;
  const ky = picture.bitmap.height / picture.height;
  const canvas = document.createElement('canvas');
  canvas.width = crop.width;
  canvas.height = crop.height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error(CANVAS_UNAVAILABLE);
  context.imageSmoothingQuality = 'high';
  context.drawImage(picture.bitmap, crop.sx * kx, crop.sy * ky, crop.sw * kx, crop.sh * ky, 0, 0, crop.width, crop.height);
  return canvas;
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
  const canvas = drawPictureCrop(await decodeWorkingPicture(file), THUMBNAIL_LONG_SIDE);
  let thumb = '';
  for (const quality of THUMBNAIL_QUALITIES) {
    thumb = await dataUrlOf(await encodeCanvas(canvas, 'image/webp', quality, ENCODE_FAILED));
    if (thumb.length <= THUMBNAIL_BUDGET) break;
  }
  return { thumb, w: canvas.width, h: canvas.height };
}

/** A sharper rendering of the full-size picture for a larger display, as an object address. */
export async function renderHiResPicture(blob: Blob, longSide: number): Promise<string> {
  const bitmap = await decodePicture(blob);
  let canvas: HTMLCanvasElement;
  try {
    canvas = drawPictureCrop({ bitmap, width: bitmap.width, height: bitmap.height }, longSide);
  } finally {
    bitmap.close();
  }
  return URL.createObjectURL(await encodeCanvas(canvas, 'image/webp', HI_RES_QUALITY, ENCODE_FAILED));
}
