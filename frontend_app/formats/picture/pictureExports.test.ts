// @vitest-environment jsdom
import { exportPdf, exportPng } from './pictureExports';

describe('picture exports', () => {
  it.each([
    ['PNG', exportPng, 'PNG export failed'],
    ['PDF', exportPdf, 'PDF export failed'],
  ])('%s of a map drawn near the viewport only fails instead of missing nodes', async (_name, exportPicture, toast) => {
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    svg.setAttribute('data-partial', 'true');
    const showToast = vi.fn();
    await exportPicture({ svg, fileBaseName: 'Plan', versionLabel: 'v1', versionDate: '', showToast });
    expect(showToast.mock.calls).toEqual([[toast]]);
  });

  it('does nothing without a map element', async () => {
    const showToast = vi.fn();
    await exportPng({ svg: null, fileBaseName: 'Plan', versionLabel: 'v1', versionDate: '', showToast });
    expect(showToast).not.toHaveBeenCalled();
  });
});
