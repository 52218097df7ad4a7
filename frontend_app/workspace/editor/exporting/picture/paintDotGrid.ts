import { newCanvas } from './pictureCanvas';

const DOT_PITCH = 28;

/**
 * The canvas' dot grid: a dot of one unit's radius in the middle of every
 * 28-unit square from the picture's corner. Dots of a pixel or more are
 * painted as one path; smaller ones, which can number hundreds of thousands
 * on a large map, as a pattern of one square.
 */
export function paintDotGrid(ctx: CanvasRenderingContext2D, scale: number, colour: string): void {
  const width = ctx.canvas.width / scale;
  const height = ctx.canvas.height / scale;
  ctx.fillStyle = colour;
  if (scale >= 1) {
    ctx.save();
    ctx.scale(scale, scale);
    ctx.beginPath();
    for (let y = DOT_PITCH / 2; y - 1 < height; y += DOT_PITCH) {
      for (let x = DOT_PITCH / 2; x - 1 < width; x += DOT_PITCH) {
        ctx.moveTo(x + 1, y);
        ctx.arc(x, y, 1, 0, 2 * Math.PI);
      }
    }
    ctx.fill();
    ctx.restore();
    return;
  }
  const tile = newCanvas(DOT_PITCH, DOT_PITCH);
  tile.ctx.beginPath();
  tile.ctx.arc(DOT_PITCH / 2, DOT_PITCH / 2, 1, 0, 2 * Math.PI);
  tile.ctx.fillStyle = colour;
  tile.ctx.fill();
  const pattern = ctx.createPattern(tile.canvas, 'repeat');
  if (!pattern) return;
  pattern.setTransform(new DOMMatrix().scale(scale));
  ctx.fillStyle = pattern;
  ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
}
