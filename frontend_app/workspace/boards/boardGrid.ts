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

function strokeLines(ctx: CanvasRenderingContext2D, camera: BoardCamera, cell: number, width: number, height: number, colour: string) {
  ctx.beginPath();
  for (const x of gridLinePositions(camera.x, cell, width)) {
    ctx.moveTo(x, 0);
    ctx.lineTo(x, height);
  }
  for (const y of gridLinePositions(camera.y, cell, height)) {
    ctx.moveTo(0, y);
    ctx.lineTo(width, y);
  }
  ctx.strokeStyle = colour;
  ctx.stroke();
}

/** Closer than this (screen pixels) minor lines merge into a faint tint, and are left out. */
export const MIN_MINOR_CELL = 6;

/** Minor lines every 40 world units and major lines every 160, each set in one path. */
export function drawGrid(ctx: CanvasRenderingContext2D, camera: BoardCamera, width: number, height: number, colours: GridColours) {
  const cell = 40 * camera.zoom;
  ctx.lineWidth = 1;
  if (cell >= MIN_MINOR_CELL) strokeLines(ctx, camera, cell, width, height, colours.minor);
  strokeLines(ctx, camera, cell * 4, width, height, colours.major);
}
