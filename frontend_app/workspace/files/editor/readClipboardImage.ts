import { isDesktop } from '../../../app/platform';

export const PASTED_IMAGE_NAME = 'pasted-image.png';

/** RGBA pixels as a PNG file named like a pasted picture; null when there is nothing to draw. */
export async function pngFromPixels(width: number, height: number, rgba: Uint8Array): Promise<File | null> {
  if (width <= 0 || height <= 0 || rgba.length !== width * height * 4) return null;
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) return null;
  context.putImageData(new ImageData(Uint8ClampedArray.from(rgba), width, height), 0, 0);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  return blob ? new File([blob], PASTED_IMAGE_NAME, { type: 'image/png' }) : null;
}

/** The desktop shell's clipboard picture as a PNG file; null outside the shell and on any failure. */
export async function readClipboardImage(): Promise<File | null> {
  if (!isDesktop()) return null;
  try {
    const shell = await import('../../../app/desktop/shellApi');
    const image = await shell.readClipboardImage();
    return await pngFromPixels(image.width, image.height, image.rgba);
  } catch {
    return null;
  }
}
