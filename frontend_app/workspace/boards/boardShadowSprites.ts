import { roundRectPath } from './boardItemDrawing';

export interface Shadow {
  color: string;
  /** Blur and offsets in device pixels: canvas shadows ignore the transform. */
  blur: number;
  dx: number;
  dy: number;
}

// A blurred shadow costs the rasteriser a pass over its whole area for every item, every time the
// world is drawn. Items of one size share their shadow's look, so each shadow is blurred once
// into a small picture at about the drawing scale and then copied under every such item.

/** Scales are rounded to steps of 2^(1/8) (about 9 %), so a settled zoom reuses what it finds. */
const SCALE_STEPS_PER_DOUBLING = 8;
const MAX_SPRITES = 256;
const sprites = new Map<string, HTMLCanvasElement | null>();

const steppedScale = (scale: number) => 2 ** (Math.round(Math.log2(scale) * SCALE_STEPS_PER_DOUBLING) / SCALE_STEPS_PER_DOUBLING);

/** The shadow alone, of a w × h rounded rectangle drawn at `scale` device pixels per unit; null without a canvas. */
function shadowSprite(w: number, h: number, radius: number, shadow: Shadow, scale: number, pad: number): HTMLCanvasElement | null {
  const key = `${w}|${h}|${radius}|${shadow.color}|${shadow.blur}|${shadow.dx}|${shadow.dy}|${scale}`;
  if (sprites.has(key)) return sprites.get(key) ?? null;
  let sprite: HTMLCanvasElement | null = null;
  if (typeof document !== 'undefined') {
    const canvas = document.createElement('canvas');
    canvas.width = Math.ceil(w * scale + 2 * pad);
    canvas.height = Math.ceil(h * scale + 2 * pad);
    const ctx = canvas.getContext('2d');
    if (ctx) {
      // The shape lies outside the picture and its shadow is thrown into it, so only the shadow is kept.
      const away = canvas.width + 2 * pad;
      ctx.shadowColor = shadow.color;
      ctx.shadowBlur = shadow.blur;
      ctx.shadowOffsetX = shadow.dx + away;
      ctx.shadowOffsetY = shadow.dy;
      ctx.setTransform(scale, 0, 0, scale, pad - away, pad);
      ctx.fillStyle = '#000';
      roundRectPath(ctx, 0, 0, w, h, radius);
      ctx.fill();
      sprite = canvas;
    }
  }
  if (sprites.size >= MAX_SPRITES) sprites.clear();
  sprites.set(key, sprite);
  return sprite;
}

/**
 * Copies the shadow of a rounded rectangle from a shared picture; false where the canvas cannot
 * make one (the caller then draws the shadow itself).
 */
export function drawFrameShadow(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, radius: number, shadow: Shadow): boolean {
  const transform = ctx.getTransform();
  if (transform.b !== 0 || transform.c !== 0 || transform.a <= 0) return false;
  const scale = steppedScale(transform.a);
  const pad = Math.ceil(shadow.blur * 1.5 + Math.max(Math.abs(shadow.dx), Math.abs(shadow.dy)));
  const sprite = shadowSprite(w, h, radius, shadow, scale, pad);
  if (!sprite) return false;
  ctx.drawImage(sprite, x - pad / scale, y - pad / scale, sprite.width / scale, sprite.height / scale);
  return true;
}
