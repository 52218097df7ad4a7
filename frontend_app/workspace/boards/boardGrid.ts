import type { BoardCamera } from './BoardEngine';

export interface GridColours {
  minor: string;
  major: string;
}

export function gridColours(colouredBackground: boolean, lightMode: boolean): GridColours {
  if (colouredBackground) return { minor: 'rgba(128,128,128,0.18)', major: 'rgba(128,128,128,0.32)' };
  return lightMode
    ? { minor: 'rgba(0,0,0,0.055)', major: 'rgba(0,0,0,0.11)' }
    : { minor: 'rgba(255,255,255,0.035)', major: 'rgba(255,255,255,0.07)' };
}

/** The first line's offset: the camera position modulo the cell, in [0, cell). */
export function gridOffset(cameraPosition: number, cell: number): number {
  return ((cameraPosition % cell) + cell) % cell;
}

/** The screen positions of one direction's lines, from one cell before the edge to one cell past the end. */
export function gridLinePositions(cameraPosition: number, cell: number, length: number): number[] {
  const positions: number[] = [];
  if (!(cell > 0) || !Number.isFinite(cameraPosition)) return positions;
  for (let at = gridOffset(cameraPosition, cell) - cell; at <= length + cell; at += cell) positions.push(at);
  return positions;
}

/** Closer than this (screen pixels) minor lines merge into a faint tint, and are left out. */
export const MIN_MINOR_CELL = 6;

// A path of hundreds of screen-long lines makes the rasteriser sweep the whole screen with every
// line's edges, which costs a zooming frame most of its time. Each line is drawn as a one pixel
// wide rectangle instead, the fastest thing a canvas fills. Rectangles crossing each other would
// darken the crossings of translucent lines, so each line is filled with the opaque colour that
// its translucent colour makes over the background (lines lie over nothing else).
const blendCache = new Map<string, string>();
let blendContext: CanvasRenderingContext2D | null | undefined;

/** The colour seen where `layers` are painted in order over nothing; the last layer when no canvas can tell. */
function seenColour(layers: readonly string[]): string {
  const key = layers.join('|');
  const cached = blendCache.get(key);
  if (cached) return cached;
  if (blendContext === undefined) {
    const canvas = typeof document === 'undefined' ? null : document.createElement('canvas');
    if (canvas) canvas.width = canvas.height = 1;
    blendContext = canvas?.getContext('2d', { alpha: false, willReadFrequently: true }) ?? null;
  }
  let colour = layers[layers.length - 1];
  if (blendContext) {
    blendContext.clearRect(0, 0, 1, 1);
    for (const layer of layers) {
      blendContext.fillStyle = layer;
      blendContext.fillRect(0, 0, 1, 1);
    }
    const [r, g, b] = blendContext.getImageData(0, 0, 1, 1).data;
    colour = `rgb(${r},${g},${b})`;
  }
  blendCache.set(key, colour);
  return colour;
}

function fillLines(ctx: CanvasRenderingContext2D, camera: BoardCamera, cell: number, width: number, height: number, colour: string) {
  ctx.fillStyle = colour;
  for (const x of gridLinePositions(camera.x, cell, width)) ctx.fillRect(x - 0.5, 0, 1, height);
  for (const y of gridLinePositions(camera.y, cell, height)) ctx.fillRect(0, y - 0.5, width, 1);
}

/**
 * Minor lines every 40 world units and major lines every 160 over a background already filled
 * with `fill`; a major line lies over a minor one where both are drawn.
 */
export function drawGrid(ctx: CanvasRenderingContext2D, camera: BoardCamera, width: number, height: number, colours: GridColours, fill: string) {
  const cell = 40 * camera.zoom;
  const minorDrawn = cell >= MIN_MINOR_CELL;
  if (minorDrawn) fillLines(ctx, camera, cell, width, height, seenColour([fill, colours.minor]));
  fillLines(ctx, camera, cell * 4, width, height, seenColour(minorDrawn ? [fill, colours.minor, colours.major] : [fill, colours.major]));
}
