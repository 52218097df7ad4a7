// The painted picture beside the browser's own rendering of the editor's SVG
// of the same map, compared cell by cell.
import type { MapNode } from '../../../workspace/document';
import { paintWholeMapPicture } from '../../../workspace/editor/exporting/picture/wholeMapPicture';
import type { SceneState } from '../../../workspace/editor/render';
import { rasterizeMapSvg } from '../../picture/testing/svgPictureReference';
import { drawMap, mapDrawing } from './drawMap';

// Cells of this many pixels square: a missing or misplaced mark shows as one
// cell far off, while glyph edges that the two renderers smooth differently
// spread thinly over many.
const CELL = 12;
const VERSION = 'v3';
const DATE = '2026-03-04T05:06:00.000Z';

export interface PictureComparison {
  referenceSize: [number, number];
  paintedSize: [number, number];
  /** Mean difference over every pixel and channel, 0–255. */
  meanDifference: number;
  /** The cell that differs most: its mean difference, 0–255, and its top-left pixel. */
  worstCell: { difference: number; x: number; y: number };
  /** Around the worst cell (PNG data address): the reference above, the painted picture below. */
  worstArea: string;
}

const AREA = { width: 480, height: 200 };

function worstArea(reference: HTMLCanvasElement, painted: HTMLCanvasElement, x: number, y: number): string {
  const area = document.createElement('canvas');
  area.width = AREA.width;
  area.height = 2 * AREA.height;
  const ctx = area.getContext('2d')!;
  const left = Math.max(0, x - AREA.width / 2);
  const top = Math.max(0, y - AREA.height / 2);
  ctx.drawImage(reference, left, top, AREA.width, AREA.height, 0, 0, AREA.width, AREA.height);
  ctx.drawImage(painted, left, top, AREA.width, AREA.height, 0, AREA.height, AREA.width, AREA.height);
  return area.toDataURL('image/png');
}

function pixels(canvas: HTMLCanvasElement): Uint8ClampedArray {
  return canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
}

export async function comparePictures(tree: MapNode, theme: 'dark' | 'light', scene: Partial<SceneState> = {}): Promise<PictureComparison> {
  document.documentElement.classList.toggle('light', theme === 'light');
  const drawing = mapDrawing(tree, scene);
  const reference = await rasterizeMapSvg(drawMap(drawing), VERSION, DATE);
  const painted = await paintWholeMapPicture(drawing, VERSION, DATE);
  const comparison = {
    referenceSize: [reference.width, reference.height] as [number, number],
    paintedSize: [painted.width, painted.height] as [number, number],
    meanDifference: Infinity,
    worstCell: { difference: Infinity, x: 0, y: 0 },
    worstArea: '',
  };
  if (reference.width !== painted.width || reference.height !== painted.height) return comparison;
  const a = pixels(reference);
  const b = pixels(painted);
  const { width, height } = reference;
  let total = 0;
  const worst = { difference: 0, x: 0, y: 0 };
  for (let top = 0; top < height; top += CELL) {
    for (let left = 0; left < width; left += CELL) {
      let cell = 0;
      let count = 0;
      for (let y = top; y < Math.min(height, top + CELL); y++) {
        for (let x = left; x < Math.min(width, left + CELL); x++) {
          const at = (y * width + x) * 4;
          cell += Math.abs(a[at] - b[at]) + Math.abs(a[at + 1] - b[at + 1]) + Math.abs(a[at + 2] - b[at + 2]);
          count += 3;
        }
      }
      total += cell;
      if (cell / count > worst.difference) Object.assign(worst, { difference: cell / count, x: left, y: top });
    }
  }
  return {
    ...comparison,
    meanDifference: total / (width * height * 3),
    worstCell: worst,
    worstArea: worstArea(reference, painted, worst.x, worst.y),
  };
}
