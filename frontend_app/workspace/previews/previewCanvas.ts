import { glyphElementPath } from '../editor/core/icons/iconPaths';
import { PREVIEW_FONT, type PreviewScene, type PreviewShape } from './previewScene';

type Context = CanvasRenderingContext2D;

function paintStroke(ctx: Context, color: string | undefined, width: number | undefined, path?: Path2D): void {
  if (!color) return;
  ctx.strokeStyle = color;
  ctx.lineWidth = width ?? 1;
  if (path) ctx.stroke(path);
  else ctx.stroke();
}

/** Setting a font makes the canvas parse it: it is set only when it changes. */
function setFont(ctx: Context, font: string): void {
  if (lastFont.get(ctx) !== font) {
    ctx.font = font;
    lastFont.set(ctx, font);
  }
}
const lastFont = new WeakMap<Context, string>();

/** Edges in one stroke per colour: thousands of separate strokes cost the painting most of its time. */
function paintEdges(ctx: Context, edges: readonly PreviewShape[]): void {
  const byStyle = new Map<string, Extract<PreviewShape, { kind: 'edge' }>[]>();
  for (const edge of edges) {
    if (edge.kind !== 'edge') continue;
    const style = `${edge.stroke} ${edge.strokeWidth}`;
    const list = byStyle.get(style);
    if (list) list.push(edge);
    else byStyle.set(style, [edge]);
  }
  for (const list of byStyle.values()) {
    ctx.beginPath();
    for (const { x1, y1, x2, y2 } of list) {
      const m = (x1 + x2) / 2;
      ctx.moveTo(x1, y1);
      ctx.bezierCurveTo(m, y1, m, y2, x2, y2);
    }
    paintStroke(ctx, list[0].stroke, list[0].strokeWidth);
  }
}

function paintShape(ctx: Context, shape: PreviewShape, images: ReadonlyMap<string, HTMLImageElement>): void {
  switch (shape.kind) {
    case 'edge':
      paintEdges(ctx, [shape]);
      return;
    case 'rect':
      ctx.beginPath();
      ctx.roundRect(shape.x, shape.y, shape.width, shape.height, Math.min(shape.rx, shape.width / 2, shape.height / 2));
      ctx.globalAlpha = shape.fillOpacity ?? 1;
      ctx.fillStyle = shape.fill;
      ctx.fill();
      ctx.globalAlpha = 1;
      paintStroke(ctx, shape.stroke, shape.strokeWidth);
      return;
    case 'path': {
      const path = new Path2D(shape.d);
      if (shape.fill) {
        ctx.fillStyle = shape.fill;
        ctx.fill(path);
      }
      paintStroke(ctx, shape.stroke, shape.strokeWidth, path);
      return;
    }
    case 'line':
      ctx.beginPath();
      ctx.moveTo(shape.x1, shape.y1);
      ctx.lineTo(shape.x2, shape.y2);
      paintStroke(ctx, shape.stroke, shape.strokeWidth);
      return;
    case 'circle':
      ctx.beginPath();
      ctx.arc(shape.cx, shape.cy, shape.r, 0, 2 * Math.PI);
      if (shape.fill) {
        ctx.fillStyle = shape.fill;
        ctx.fill();
      }
      paintStroke(ctx, shape.stroke, shape.strokeWidth);
      return;
    case 'text':
      setFont(ctx, `${shape.weight ?? 400} ${shape.size}px ${PREVIEW_FONT}`);
      ctx.fillStyle = shape.fill;
      ctx.fillText(shape.text, shape.x, shape.y, shape.fitWidth);
      return;
    case 'image': {
      const image = images.get(shape.href);
      if (!image) return;
      ctx.save();
      ctx.beginPath();
      ctx.roundRect(shape.x, shape.y, shape.width, shape.height, shape.radius);
      ctx.clip();
      // Cover the frame, as the SVG's "slice" does.
      const scale = Math.max(shape.width / image.naturalWidth, shape.height / image.naturalHeight);
      const w = image.naturalWidth * scale;
      const h = image.naturalHeight * scale;
      ctx.drawImage(image, shape.x + (shape.width - w) / 2, shape.y + (shape.height - h) / 2, w, h);
      ctx.restore();
      return;
    }
    case 'icon':
      ctx.save();
      ctx.translate(shape.x, shape.y);
      ctx.scale(shape.size / 24, shape.size / 24);
      ctx.strokeStyle = shape.color;
      ctx.lineWidth = 2;
      for (const element of shape.elements) {
        const path = glyphElementPath(element);
        if (path) ctx.stroke(path);
      }
      ctx.restore();
  }
}

function loadImage(href: string): Promise<HTMLImageElement | null> {
  return new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve(image);
    // A thumbnail that does not open is left out, as the SVG leaves it blank.
    image.onerror = () => resolve(null);
    image.src = href;
  });
}

/** Opens the scene's pictures (node thumbnails) before painting. */
export async function loadSceneImages(scene: PreviewScene): Promise<Map<string, HTMLImageElement>> {
  const hrefs = new Set<string>();
  for (const shapes of scene.nodes) for (const shape of shapes) if (shape.kind === 'image') hrefs.add(shape.href);
  const loaded = await Promise.all([...hrefs].map(async (href) => [href, await loadImage(href)] as const));
  return new Map(loaded.filter((entry): entry is readonly [string, HTMLImageElement] => entry[1] !== null));
}

/** Paints the scene as its SVG draws it: canvas, dot grid, edges, then the nodes. */
export function paintPreviewScene(ctx: Context, scene: PreviewScene, images: ReadonlyMap<string, HTMLImageElement>): void {
  const { width, height, palette } = scene;
  ctx.fillStyle = palette.canvas;
  ctx.fillRect(0, 0, width, height);
  ctx.fillStyle = palette.dots;
  ctx.beginPath();
  for (let y = 2; y < height; y += 24) {
    for (let x = 2; x < width; x += 24) {
      ctx.moveTo(x + 1, y);
      ctx.arc(x, y, 1, 0, 2 * Math.PI);
    }
  }
  ctx.fill();
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  paintEdges(ctx, scene.edges);
  for (const shapes of scene.nodes) for (const shape of shapes) paintShape(ctx, shape, images);
}
