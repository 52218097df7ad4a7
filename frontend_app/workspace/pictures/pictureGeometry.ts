/** Long side of a node picture's thumbnail, in pixels. */
export const THUMBNAIL_LONG_SIDE = 64;
/** Pictures wider or taller than this ratio are cropped to it. */
export const ASPECT_LIMIT = 3;
/** Characters of the whole thumbnail data URL. */
export const THUMBNAIL_BUDGET = 8 * 1024;
export const THUMBNAIL_QUALITIES = [0.7, 0.5, 0.35] as const;
export const HI_RES_QUALITY = 0.85;

export interface PictureCrop {
  /** The centred part of the source that is drawn. */
  sx: number;
  sy: number;
  sw: number;
  sh: number;
  /** The canvas it is drawn into. */
  width: number;
  height: number;
}

/**
 * The centred crop of a W × H picture to at most 3 : 1, scaled so its long side is n; the short
 * side never falls below round(24 × n / 64), so very flat pictures stay visible.
 */
export function pictureCrop(W: number, H: number, n: number): PictureCrop {
  const aspect = W / H;
  const limited = Math.min(ASPECT_LIMIT, Math.max(1 / ASPECT_LIMIT, aspect));
  let sw = W;
  let sh = H;
  if (aspect > limited) sw = H * limited;
  else if (aspect < limited) sh = W / limited;
  const scale = n / Math.max(sw, sh);
  const smallest = Math.round((24 * n) / 64);
  return {
    sx: (W - sw) / 2,
    sy: (H - sh) / 2,
    sw,
    sh,
    width: Math.max(smallest, Math.round(sw * scale)),
    height: Math.max(smallest, Math.round(sh * scale)),
  };
}

/** The key of a sharper rendering: the file and the pixel long side it is drawn at. */
export function hiResKey(attachmentId: string, displayWidth: number, displayHeight: number, devicePixelRatio?: number): string {
  const ratio = Math.min(2, devicePixelRatio || 1);
  return `${attachmentId}@${Math.ceil(Math.max(displayWidth, displayHeight) * ratio)}`;
}

/** The pixel long side a key asks for. */
export function hiResLongSide(key: string): number {
  return Number(key.slice(key.lastIndexOf('@') + 1));
}
