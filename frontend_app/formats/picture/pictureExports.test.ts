// @vitest-environment jsdom
import type { PaintMapPicture } from './pictureExports';
import { exportPdf, exportPng } from './pictureExports';

const saveExportFile = vi.hoisted(() => vi.fn(async () => ({ status: 'downloaded' as const })));
vi.mock('../saveExportFile', () => ({ saveExportFile }));

/** A canvas as the browser hands it back when it could not allocate its pixels: it encodes to nothing. */
function unencodableCanvas(): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = 0;
  canvas.toBlob = (callback: BlobCallback) => callback(null);
  canvas.toDataURL = () => 'data:,';
  return canvas;
}

const cannotPaint: PaintMapPicture = () => Promise.reject(new Error('Canvas 2D context unavailable'));
const paintsNothing: PaintMapPicture = async () => unencodableCanvas();

describe('picture exports', () => {
  it.each([
    ['PNG', 'cannot be painted', exportPng, cannotPaint, 'PNG export failed'],
    ['PDF', 'cannot be painted', exportPdf, cannotPaint, 'PDF export failed'],
    ['PNG', 'encodes to nothing', exportPng, paintsNothing, 'PNG export failed'],
    ['PDF', 'encodes to nothing', exportPdf, paintsNothing, 'PDF export failed'],
  ])('%s whose picture %s names the failed export and saves no file', async (_name, _case, exportPicture, painting, toast) => {
    saveExportFile.mockClear();
    const showToast = vi.fn();
    const paint = vi.fn(painting);
    await exportPicture({ paint, fileBaseName: 'Plan', versionLabel: 'v1', versionDate: '2026-01-02T03:04:05.000Z', showToast });
    expect(paint).toHaveBeenCalledWith('v1', '2026-01-02T03:04:05.000Z');
    expect(showToast.mock.calls).toEqual([[toast]]);
    expect(saveExportFile).not.toHaveBeenCalled();
  });
});
