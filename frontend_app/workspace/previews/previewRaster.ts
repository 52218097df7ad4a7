import type { MapDocument } from '../document';
import { countPreviewStats, type PreviewStats } from './previewStats';
import { renderPreviewSvg, type PreviewTheme } from './previewSvg';

export const PREVIEW_WIDTH = 640;
export const PREVIEW_HEIGHT = 360;
const WEBP_QUALITY = 0.72;

export interface PreviewPicture {
  bytes: Uint8Array;
  contentType: string;
}

function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('Failed to load preview SVG'));
    image.src = url;
  });
}

const encode = (canvas: HTMLCanvasElement, type: string, quality?: number) =>
  new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, quality));

/** Draws the SVG on a canvas and encodes it as WebP, or PNG where the browser cannot write WebP. */
export async function rasterizePreviewSvg(svg: string, width = PREVIEW_WIDTH, height = PREVIEW_HEIGHT): Promise<PreviewPicture> {
  const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml;charset=utf-8' }));
  try {
    const image = await loadImage(url);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('Canvas preview rendering is unavailable');
    context.drawImage(image, 0, 0, width, height);
    // A browser without a WebP encoder answers PNG for the WebP request, or nothing.
    const blob = (await encode(canvas, 'image/webp', WEBP_QUALITY)) ?? (await encode(canvas, 'image/png'));
    if (!blob) throw new Error('Failed to encode preview image');
    return { bytes: new Uint8Array(await blob.arrayBuffer()), contentType: blob.type || 'image/png' };
  } finally {
    URL.revokeObjectURL(url);
  }
}

export async function renderVaultPreviewImage(document: MapDocument, theme: PreviewTheme): Promise<PreviewPicture & { stats: PreviewStats }> {
  const picture = await rasterizePreviewSvg(renderPreviewSvg(document, theme, PREVIEW_WIDTH, PREVIEW_HEIGHT));
  return { ...picture, stats: countPreviewStats(document.root) };
}
