import { exportWithToast, type ShowToast } from '../menus/exportToasts';
import { saveExportFile } from '../saveExportFile';
import { writeOnePagePdf } from './onePagePdf';

const JPEG_QUALITY = 0.92;

/** Paints the whole map with margins and the watermark (version label, ISO date). */
export type PaintMapPicture = (versionLabel: string, dateText: string) => Promise<HTMLCanvasElement>;

export interface PictureExportRequest {
  paint: PaintMapPicture;
  /** `exportBaseName` of the editor, without a base title. */
  fileBaseName: string;
  versionLabel: string;
  /** When the shown version was saved (ISO); the watermark says now when it is no date. */
  versionDate: string;
  showToast: ShowToast;
}

function watermarkDateText(versionDate: string): string {
  const date = new Date(versionDate);
  return Number.isNaN(date.getTime()) ? new Date().toISOString() : date.toISOString();
}

function canvasBlob(canvas: HTMLCanvasElement, type: string): Promise<Blob | null> {
  return new Promise((resolve) => canvas.toBlob(resolve, type));
}

function base64Bytes(base64: string): Uint8Array {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** The map as a one-page A4 landscape PDF around a JPEG rendering. */
export async function exportPdfBlob(paint: PaintMapPicture, title: string, versionLabel: string, dateText: string): Promise<Blob> {
  const canvas = await paint(versionLabel, dateText);
  // A canvas the browser could not back with pixels encodes as an empty address; that is no picture to write.
  const jpeg = base64Bytes(canvas.toDataURL('image/jpeg', JPEG_QUALITY).split(',')[1] ?? '');
  if (jpeg.length === 0) throw new Error('JPEG encoding failed');
  const pdf = writeOnePagePdf(jpeg, canvas.width, canvas.height, title);
  return new Blob([pdf as Uint8Array<ArrayBuffer>], { type: 'application/pdf' });
}

export async function exportPng({ paint, fileBaseName, versionLabel, versionDate, showToast }: PictureExportRequest): Promise<void> {
  await exportWithToast(
    async () => {
      const canvas = await paint(versionLabel, watermarkDateText(versionDate));
      const png = await canvasBlob(canvas, 'image/png');
      if (!png) throw new Error('PNG encoding failed');
      return saveExportFile(png, `${fileBaseName}.png`);
    },
    'PNG export failed',
    showToast,
  );
}

export async function exportPdf({ paint, fileBaseName, versionLabel, versionDate, showToast }: PictureExportRequest): Promise<void> {
  await exportWithToast(
    async () => {
      const pdf = await exportPdfBlob(paint, fileBaseName, versionLabel, watermarkDateText(versionDate));
      return saveExportFile(pdf, `${fileBaseName || 'mindmap'}.pdf`);
    },
    'PDF export failed',
    showToast,
  );
}
