import type { NodePicture, PictureSizes } from './mapTypes';

export const defaultPictureSizes: Readonly<PictureSizes> = Object.freeze({ S: 64, M: 128, L: 256 });
export const minPictureSize = 32;
export const maxPictureSize = 512;

/** Rounded and clamped to 32..512; anything but a finite number counts as 32. */
export function clampPictureSize(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return minPictureSize;
  return Math.min(maxPictureSize, Math.max(minPictureSize, Math.round(value)));
}

/**
 * The stored presets laid over the defaults. Stored values are kept as they
 * are (they are clamped when used), so a document is written back as read.
 */
export function readPictureSizes(stored: unknown): PictureSizes {
  const sizes: PictureSizes = { ...defaultPictureSizes };
  if (typeof stored !== 'object' || stored === null) return sizes;
  for (const key of ['S', 'M', 'L'] as const) {
    const value = (stored as Record<string, unknown>)[key];
    if (value !== undefined) sizes[key] = value as number;
  }
  return sizes;
}

/**
 * Display size of a picture: its thumbnail size when no sizes are given and
 * it names no preset; otherwise scaled so its long side is the preset's size.
 */
export function scalePicture(picture: NodePicture, sizes?: PictureSizes | null): { w: number; h: number } {
  const w = Number.isFinite(picture.w) ? picture.w : 0;
  const h = Number.isFinite(picture.h) ? picture.h : 0;
  if (!sizes && picture.size === undefined) return { w, h };
  const preset = picture.size === 'M' || picture.size === 'L' ? picture.size : 'S';
  const target = clampPictureSize((sizes ?? defaultPictureSizes)[preset]);
  const scale = target / Math.max(w, h, 1);
  return { w: Math.round(w * scale), h: Math.round(h * scale) };
}
