// Exposes the formats to browser tests and the benchmark: they draw a map
// with the editor's own drawing (or an SVG of their own) into this page, run
// readers and writers in the browser's own XML and canvas, and read the
// results back.
import type { ExportFormatId } from '../../formatTables';
import { importFormats } from '../../formatTables';
import { readMapImport } from '../../mapImport';
import type { MapNode } from '../../../workspace/document';
import {
  canvasPointOf,
  paintWholeMapPicture,
  planWholeMapPicture,
  type WholeMapDrawing,
} from '../../../workspace/editor/exporting/picture/wholeMapPicture';
import { exportPdfBlob } from '../../picture/pictureExports';
import { roundTripViews } from '../carriage';
import { hostileFiles, unusualFiles } from '../hostileFiles';
import { comparePictures } from './comparePictures';
import { drawMap, mapDrawing } from './drawMap';

/** A map's drawing with full-size picture addresses by node id, as the editor gives them. */
function pictureDrawing(tree: MapNode, fullSize: Record<string, string> = {}): WholeMapDrawing {
  return { ...mapDrawing(tree), pictureAddress: (id) => fullSize[id] };
}


/** The canvas point of a node's picture centre, or of a spot in its fill clear of text, outline and corners. */
function nodePoint(drawing: WholeMapDrawing, id: string): [number, number] {
  const plan = planWholeMapPicture(drawing);
  const box = drawing.layout.get(id)!;
  const picture = box.parts.image;
  const [x, y] = picture ? [box.x + box.w / 2, box.y + box.parts.topMetaH + box.parts.topTagH + 3 + picture.h / 2] : [box.x + box.w / 4, box.y + 5];
  return canvasPointOf(plan, x, y).map(Math.round) as [number, number];
}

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
    mapDrawing,
    comparePictures,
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
    /**
     * The PNG of the map and its colours at the given canvas points, or at
     * nodes named by id; `fullSize` gives nodes' full-size picture addresses.
     */
    async png(tree: MapNode, points: Array<[number, number] | string>, fullSize?: Record<string, string>) {
      const drawing = pictureDrawing(tree, fullSize);
      const canvas = await paintWholeMapPicture(drawing, 'v3', new Date().toISOString());
      const ctx = canvas.getContext('2d')!;
      const at = (point: [number, number] | string) => (typeof point === 'string' ? nodePoint(drawing, point) : point);
      const pixels = points.map((point) => [...ctx.getImageData(...at(point), 1, 1).data.slice(0, 3)]);
      return { png: canvas.toDataURL('image/png').split(',')[1]!, pixels };
    },
    async pdf(tree: MapNode, title: string): Promise<string> {
      return blobBase64(await exportPdfBlob((versionLabel, dateText) => paintWholeMapPicture(mapDrawing(tree), versionLabel, dateText), title, 'v3', new Date().toISOString()));
    },
  },
});
