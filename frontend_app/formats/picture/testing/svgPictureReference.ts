// The picture as the browser draws the editor's SVG of the whole map: the
// reference the painted picture is compared with, pixel by pixel.
import { exportVariableResolver } from '../exportCssVars';
import { drawExportWatermark } from '../exportWatermark';
import { EXPORT_MARGIN, pictureSize, rasterScale, unionOfBoxes, type Box } from '../rasterSize';

const SVG_NAMESPACE = 'http://www.w3.org/2000/svg';
const XLINK_NAMESPACE = 'http://www.w3.org/1999/xlink';
const FALLBACK_SIZE = { width: 1200, height: 800 };

function blobToDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

/**
 * Full-size pictures live behind object addresses that mean nothing outside
 * the page: they are inlined, or replaced by their thumbnail when they can no
 * longer be read.
 */
async function inlinePictures(copy: SVGSVGElement): Promise<void> {
  await Promise.all(
    [...copy.querySelectorAll('image')].map(async (image) => {
      const thumbnail = image.getAttribute('data-glyph');
      image.removeAttribute('data-glyph');
      const href = image.getAttribute('href') ?? image.getAttributeNS(XLINK_NAMESPACE, 'href') ?? '';
      if (!href.startsWith('blob:')) return;
      try {
        const response = await fetch(href);
        if (!response.ok) throw new Error(`picture unavailable (${response.status})`);
        image.setAttribute('href', await blobToDataUrl(await response.blob()));
      } catch {
        if (thumbnail) image.setAttribute('href', thumbnail);
        else image.remove();
      }
    }),
  );
}

function drawingBox(svg: SVGSVGElement): Box | null {
  const groups = [svg.querySelector('g.mm-connections'), svg.querySelector('g.mm-nodes')].filter(
    (group): group is SVGGElement => group instanceof SVGGraphicsElement,
  );
  return unionOfBoxes(groups.map((group) => group.getBBox()));
}

function loadImage(src: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('SVG render failed'));
    image.src = src;
  });
}

/** Draws a whole drawing of the map onto a canvas with margins and the watermark. */
export async function rasterizeMapSvg(svg: SVGSVGElement, versionLabel: string, dateText: string): Promise<HTMLCanvasElement> {
  // A large map on screen may be drawn near the viewport only; a picture of
  // that would silently miss the rest of the map.
  if (svg.getAttribute('data-partial') === 'true') throw new Error('The map is only partly drawn');
  const copy = svg.cloneNode(true) as SVGSVGElement;
  copy.querySelectorAll('foreignObject').forEach((element) => element.remove());
  await inlinePictures(copy);

  const box = drawingBox(svg);
  let width: number;
  let height: number;
  if (box) {
    ({ width, height } = pictureSize(box));
    copy.querySelector(':scope > g')?.setAttribute('transform', `translate(${EXPORT_MARGIN - box.x}, ${EXPORT_MARGIN - box.y})`);
  } else {
    width = svg.clientWidth || FALLBACK_SIZE.width;
    height = svg.clientHeight || FALLBACK_SIZE.height;
  }
  copy.setAttribute('width', String(width));
  copy.setAttribute('height', String(height));
  copy.setAttribute('viewBox', `0 0 ${width} ${height}`);
  copy.style.fontFamily = getComputedStyle(svg).fontFamily;

  let text = new XMLSerializer().serializeToString(copy);
  if (!/\sxmlns=/.test(text)) text = text.replace(/^<svg/, `<svg xmlns="${SVG_NAMESPACE}"`);
  const variables = exportVariableResolver();
  const resolved = { svg: variables.resolve(text), background: variables.background };

  const { scale, canvasWidth, canvasHeight } = rasterScale(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = canvasWidth;
  canvas.height = canvasHeight;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('Canvas 2D context unavailable');
  ctx.fillStyle = resolved.background;
  ctx.fillRect(0, 0, canvasWidth, canvasHeight);
  const image = await loadImage(`data:image/svg+xml;charset=utf-8,${encodeURIComponent(resolved.svg)}`);
  ctx.save();
  ctx.scale(scale, scale);
  ctx.drawImage(image, 0, 0, width, height);
  ctx.restore();
  drawExportWatermark(ctx, canvasWidth, canvasHeight, scale, versionLabel, dateText);
  return canvas;
}
