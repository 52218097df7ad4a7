import { decodeWorkingPicture, encodeCanvas } from '../pictures/pictureCanvas';
import type { GeneratedPreview } from './nodeFileUpload';
import { OCTET_STREAM } from './sealedUpload';

const PREVIEW_WIDTH = 320;
const PREVIEW_HEIGHT = 200;
const FONT_FAMILY = 'ui-sans-serif, system-ui, sans-serif';

/** A picture file shown whole on a dark 320 × 200 card with its name along the bottom, as WebP. */
export async function renderImagePreview(file: File): Promise<Uint8Array> {
  const picture = await decodeWorkingPicture(file);
  const canvas = document.createElement('canvas');
  canvas.width = PREVIEW_WIDTH;
  canvas.height = PREVIEW_HEIGHT;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Canvas preview rendering is unavailable');
  context.fillStyle = '#0f172a';
  context.fillRect(0, 0, PREVIEW_WIDTH, PREVIEW_HEIGHT);
  const scale = Math.min(PREVIEW_WIDTH / picture.width, PREVIEW_HEIGHT / picture.height);
  const width = picture.width * scale;
  const height = picture.height * scale;
  context.imageSmoothingQuality = 'high';
  context.drawImage(picture.bitmap, (PREVIEW_WIDTH - width) / 2, (PREVIEW_HEIGHT - height) / 2, width, height);
  context.fillStyle = 'rgba(2, 6, 23, 0.72)';
  context.fillRect(0, PREVIEW_HEIGHT - 42, PREVIEW_WIDTH, 42);
  context.fillStyle = '#ffffff';
  context.font = `600 16px ${FONT_FAMILY}`;
  context.fillText(file.name.slice(0, 28), 16, 184);
  const blob = await encodeCanvas(canvas, 'image/webp', 0.88, 'Failed to encode image preview');
  return new Uint8Array(await blob.arrayBuffer());
}

const xml = (text: string) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;').replace(/'/g, '&apos;');

/** Bytes written the way the file cards show them: B, KB or MB. */
export function cardSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${Math.round(bytes / 1048576)} MB`;
}

/** A drawn card for any file: its extension as a badge, its name, type and size. */
export function renderAttachmentPreviewCard(file: { name: string; type: string; size: number }): Uint8Array {
  const dot = file.name.lastIndexOf('.');
  const badge = dot >= 0 ? file.name.slice(dot + 1).toUpperCase() : 'FILE';
  const name = file.name.length > 34 ? `${file.name.slice(0, 31)}...` : file.name;
  const text = (x: number, y: number, size: number, weight: number | null, fill: string, value: string, anchor = '') =>
    `<text x="${x}" y="${y}"${anchor} font-family="${FONT_FAMILY}" font-size="${size}"${weight ? ` font-weight="${weight}"` : ''} fill="${fill}">${xml(value)}</text>`;
  const svg = [
    `<svg xmlns="http://www.w3.org/2000/svg" width="320" height="200" viewBox="0 0 320 200">`,
    `<defs><linearGradient id="card-bg" x1="0" y1="0" x2="1" y2="1"><stop offset="0%" stop-color="#0f172a"/><stop offset="100%" stop-color="#1e293b"/></linearGradient></defs>`,
    `<rect width="320" height="200" rx="22" fill="url(#card-bg)"/>`,
    `<rect x="18" y="18" width="284" height="164" rx="18" fill="#020617" stroke="#334155"/>`,
    `<rect x="34" y="36" width="84" height="84" rx="16" fill="#7c3aed"/>`,
    text(76, 87, 26, 700, '#ffffff', badge, ' text-anchor="middle"'),
    text(142, 72, 18, 700, '#ffffff', name),
    text(142, 102, 12, null, '#94a3b8', file.type || OCTET_STREAM),
    text(142, 126, 12, null, '#94a3b8', cardSize(file.size)),
    text(34, 156, 11, null, '#cbd5e1', 'Encrypted preview card'),
    `</svg>`,
  ].join('');
  return new TextEncoder().encode(svg);
}

/** A picture file's own preview, falling back to the card; every other file gets the card. */
export async function makeAttachmentPreview(file: File): Promise<GeneratedPreview> {
  if (file.type.startsWith('image/')) {
    try {
      return { bytes: await renderImagePreview(file), contentType: 'image/webp', kind: 'image' };
    } catch {
      // An unreadable picture still gets a card.
    }
  }
  return { bytes: renderAttachmentPreviewCard(file), contentType: 'image/svg+xml', kind: 'card' };
}
