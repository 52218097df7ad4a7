import type { MapDocument } from '../document';
import { loadSceneImages, paintPreviewScene } from './previewCanvas';
import { buildPreviewScene, type PreviewTheme } from './previewScene';
import { countPreviewStats, type PreviewStats } from './previewStats';

export const PREVIEW_WIDTH = 640;
export const PREVIEW_HEIGHT = 360;
const WEBP_QUALITY = 0.72;

export interface PreviewPicture {
  bytes: Uint8Array;
  contentType: string;
}

const encode = (canvas: HTMLCanvasElement, type: string, quality?: number) =>
  new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, quality));

/**
 * The map's preview for the theme as a 640 × 360 picture: WebP, or PNG where the browser cannot
 * write WebP. It is painted straight from the drawing the SVG preview is written from: a large
 * map's SVG takes the browser seconds to open as a picture.
 */
export async function renderVaultPreviewImage(document: MapDocument, theme: PreviewTheme): Promise<PreviewPicture & { stats: PreviewStats }> {
  const scene = buildPreviewScene(document, theme, PREVIEW_WIDTH, PREVIEW_HEIGHT);
  const images = await loadSceneImages(scene);
  const canvas = window.document.createElement('canvas');
  canvas.width = PREVIEW_WIDTH;
  canvas.height = PREVIEW_HEIGHT;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Canvas preview rendering is unavailable');
  paintPreviewScene(context, scene, images);
  // A browser without a WebP encoder answers PNG for the WebP request, or nothing.
  const blob = (await encode(canvas, 'image/webp', WEBP_QUALITY)) ?? (await encode(canvas, 'image/png'));
  if (!blob) throw new Error('Failed to encode preview image');
  return { bytes: new Uint8Array(await blob.arrayBuffer()), contentType: blob.type || 'image/png', stats: countPreviewStats(document.root) };
}
