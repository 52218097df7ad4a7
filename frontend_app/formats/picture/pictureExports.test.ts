// @vitest-environment jsdom
import { exportPdf, exportPng } from './pictureExports';

describe('picture exports', () => {
  it.each([
    ['PNG', exportPng, 'PNG export failed'],
    ['PDF', exportPdf, 'PDF export failed'],
  ])('%s whose picture cannot be painted names the failed export', async (_name, exportPicture, toast) => {
    const showToast = vi.fn();
    const paint = vi.fn(() => Promise.reject(new Error('Canvas 2D context unavailable')));
    await exportPicture({ paint, fileBaseName: 'Plan', versionLabel: 'v1', versionDate: '2026-01-02T03:04:05.000Z', showToast });
    expect(paint).toHaveBeenCalledWith('v1', '2026-01-02T03:04:05.000Z');
    expect(showToast.mock.calls).toEqual([[toast]]);
  });
});
