// Exposes the picture export to browser tests and the benchmark: they draw a
// map with the editor's own drawing (or an SVG of their own) into this page
// and read the results back.
import { exportPdfBlob } from '../../picture/pictureExports';
import { rasterizeMapSvg } from '../../picture/rasterizeMapSvg';
import { drawMap } from './drawMap';

async function blobBase64(blob: Blob): Promise<string> {
  const dataUrl = await new Promise<string>((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.readAsDataURL(blob);
  });
  return dataUrl.slice(dataUrl.indexOf(',') + 1);
}

Object.assign(window, {
  pictureHarness: {
    drawMap,
    /** The PNG of the map and the colours at the given canvas points. */
    async png(svg: SVGSVGElement, points: Array<[number, number]>) {
      const canvas = await rasterizeMapSvg(svg, 'v3', new Date().toISOString());
      const ctx = canvas.getContext('2d')!;
      const pixels = points.map(([x, y]) => [...ctx.getImageData(x, y, 1, 1).data.slice(0, 3)]);
      return { png: canvas.toDataURL('image/png').split(',')[1]!, pixels };
    },
    async pdf(svg: SVGSVGElement, title: string): Promise<string> {
      return blobBase64(await exportPdfBlob(svg, title, 'v3', new Date().toISOString()));
    },
  },
});
