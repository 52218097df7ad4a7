import type { LogoContentType } from './brandApi';

export const LOGO_MAX_SIDE = 512;
export const LOGO_MAX_BYTES = 256 * 1024;

export const LOGO_UNREADABLE = 'That file could not be read as an image.';
export const LOGO_NO_CANVAS = 'The logo could not be processed in this browser.';
export const LOGO_NOT_ENCODED = 'The logo could not be encoded.';
export const LOGO_TOO_LARGE = `That logo is still over ${LOGO_MAX_BYTES / 1024} KB after resizing. Try a simpler image.`;

export interface PreparedLogo {
  bytes: Uint8Array;
  contentType: LogoContentType;
  width: number;
  height: number;
}

/** The drawn size: the longer side at most 512 px, never enlarged, each side at least 1 px. */
export function logoSize(naturalWidth: number, naturalHeight: number): { width: number; height: number } {
  const scale = Math.min(1, LOGO_MAX_SIDE / Math.max(naturalWidth, naturalHeight));
  return {
    width: Math.max(1, Math.round(naturalWidth * scale)),
    height: Math.max(1, Math.round(naturalHeight * scale)),
  };
}

function loadImage(file: Blob): Promise<HTMLImageElement> {
  const address = URL.createObjectURL(file);
  return new Promise<HTMLImageElement>((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(LOGO_UNREADABLE));
    image.src = address;
  }).finally(() => URL.revokeObjectURL(address));
}

function canvasOf(width: number, height: number): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D } {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error(LOGO_NO_CANVAS);
  return { canvas, context };
}

async function encode(canvas: HTMLCanvasElement, type: LogoContentType, quality?: number): Promise<Uint8Array> {
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, quality));
  if (!blob) throw new Error(LOGO_NOT_ENCODED);
  return new Uint8Array(await blob.arrayBuffer());
}

/** Shrinks a picture for the brand corner and encodes it as PNG, or as JPEG on white when PNG is too large. */
export async function resizeBrandLogo(file: Blob): Promise<PreparedLogo> {
  const image = await loadImage(file);
  const { width, height } = logoSize(image.naturalWidth, image.naturalHeight);
  const drawn = canvasOf(width, height);
  drawn.context.drawImage(image, 0, 0, width, height);
  const png = await encode(drawn.canvas, 'image/png');
  if (png.byteLength <= LOGO_MAX_BYTES) return { bytes: png, contentType: 'image/png', width, height };

  // JPEG has no transparency: lay the picture on white first.
  const flat = canvasOf(width, height);
  flat.context.fillStyle = '#ffffff';
  flat.context.fillRect(0, 0, width, height);
  flat.context.drawImage(drawn.canvas, 0, 0);
  const jpeg = await encode(flat.canvas, 'image/jpeg', 0.85);
  if (jpeg.byteLength > LOGO_MAX_BYTES) throw new Error(LOGO_TOO_LARGE);
  return { bytes: jpeg, contentType: 'image/jpeg', width, height };
}
