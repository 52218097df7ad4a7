export const EXPORT_MARGIN = 40;
export const EXPORT_EXTRA_BOTTOM = 80;
const MAX_PIXELS = 16_000_000;
const MAX_SIDE = 16_384;
const MAX_SCALE = 2;

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The picture's size in map units: the drawing with its margins and the watermark's room. */
export function pictureSize(box: Box): { width: number; height: number } {
  return {
    width: Math.ceil(box.width + 2 * EXPORT_MARGIN),
    height: Math.ceil(box.height + 2 * EXPORT_MARGIN + EXPORT_EXTRA_BOTTOM),
  };
}

/** Large maps are drawn smaller rather than refused; small ones at twice their size. */
export function rasterScale(width: number, height: number): { scale: number; canvasWidth: number; canvasHeight: number } {
  const scale = Math.min(MAX_SCALE, Math.sqrt(MAX_PIXELS / (width * height)), MAX_SIDE / width, MAX_SIDE / height);
  return { scale, canvasWidth: Math.round(width * scale), canvasHeight: Math.round(height * scale) };
}

/** The union of the boxes that have a size. */
export function unionOfBoxes(boxes: Box[]): Box | null {
  const sized = boxes.filter((box) => box.width !== 0 || box.height !== 0);
  if (sized.length === 0) return null;
  const left = Math.min(...sized.map((box) => box.x));
  const top = Math.min(...sized.map((box) => box.y));
  const right = Math.max(...sized.map((box) => box.x + box.width));
  const bottom = Math.max(...sized.map((box) => box.y + box.height));
  return { x: left, y: top, width: right - left, height: bottom - top };
}
