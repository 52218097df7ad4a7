// Exposes the formats to browser tests and the benchmark: they draw a map
// with the editor's own drawing (or an SVG of their own) into this page, run
// readers and writers in the browser's own XML and canvas, and read the
// results back.
import type { ExportFormatId } from '../../formatTables';
import { importFormats } from '../../formatTables';
import { readMapImport } from '../../mapImport';
import { exportPdfBlob } from '../../picture/pictureExports';
import { rasterizeMapSvg } from '../../picture/rasterizeMapSvg';
import { roundTripViews } from '../carriage';
import { hostileFiles, unusualFiles } from '../hostileFiles';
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
  formatsHarness: {
    drawMap,
    roundTripViews: (formatId: ExportFormatId) => roundTripViews(formatId),
    /** The import's outcome for a file: "ok" or the failure's message. */
    async importOutcome(fileName: string, text: string): Promise<string> {
      const row = importFormats.find((format) => format.extensions.test(fileName))!;
      try {
        await readMapImport(row, new File([text], fileName));
        return 'ok';
      } catch (err) {
        return (err as Error).message;
      }
    },
    /** How every hostile file is refused and every unusual file read here, beside what is expected. */
    async fileTableOutcomes() {
      const importOf = (fileName: string, bytes: Uint8Array) =>
        readMapImport(importFormats.find((format) => format.extensions.test(fileName))!, new File([bytes.slice()], fileName));
      const refusals = [];
      for (const hostile of hostileFiles) {
        const outcome = await importOf(hostile.fileName, hostile.bytes()).then(
          () => 'read',
          (err: Error) => err.message,
        );
        refusals.push({ name: hostile.name, outcome, expected: hostile.message });
      }
      const readings = [];
      for (const unusual of unusualFiles) {
        const { document } = await importOf(unusual.fileName, unusual.bytes());
        readings.push({ name: unusual.name, outcome: document.root.children.map((child) => [child.text, child.notes]), expected: unusual.children });
      }
      return { refusals, readings };
    },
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
