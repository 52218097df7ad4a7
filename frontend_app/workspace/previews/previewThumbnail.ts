import { PREVIEW_HEIGHT, PREVIEW_WIDTH } from './previewRaster';

// Twice the table row's 80 px thumbnail, in the preview's own proportions, so it stays sharp on
// high-density screens and crops exactly as the full picture would.
export const THUMBNAIL_WIDTH = 160;
export const THUMBNAIL_HEIGHT = Math.round((THUMBNAIL_WIDTH * PREVIEW_HEIGHT) / PREVIEW_WIDTH);

/**
 * A small copy of a preview picture for the table's thumbnails: the browser would otherwise
 * decode and scale the whole 640 × 360 picture for every row scrolled into view. Answers the
 * picture itself where the browser cannot scale pictures off the page, or the picture does not
 * open: the row then shows it as it shows any picture.
 */
export async function previewThumbnail(picture: Blob): Promise<Blob> {
  if (typeof createImageBitmap === 'undefined' || typeof OffscreenCanvas === 'undefined') return picture;
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(picture, { resizeWidth: THUMBNAIL_WIDTH, resizeHeight: THUMBNAIL_HEIGHT, resizeQuality: 'high' });
  } catch {
    return picture;
  }
  try {
    const canvas = new OffscreenCanvas(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
    const context = canvas.getContext('2d');
    if (!context) return picture;
    context.drawImage(bitmap, 0, 0);
    return await canvas.convertToBlob({ type: 'image/webp', quality: 0.85 });
  } finally {
    bitmap.close();
  }
}
