import type { IconNodeElement } from '../editor/core/icons/iconModule';
import { connectorPath } from '../editor/core/layout/connectorPath';
import type { MapDocument } from '../document';
import { buildPreviewScene, PREVIEW_FONT, type PreviewScene, type PreviewShape, type PreviewTheme } from './previewScene';

export type { PreviewTheme } from './previewScene';

const XML_ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };
const escapeXml = (value: string) => value.replace(/[&<>"']/g, (c) => XML_ESCAPES[c]);

/** Numbers as two decimals; texts escaped. Members left undefined are not written. */
function attributes(values: Record<string, string | number | undefined>): string {
  let out = '';
  for (const name in values) {
    const value = values[name];
    if (value === undefined) continue;
    out += ` ${name}="${typeof value === 'number' ? Math.round(value * 100) / 100 : escapeXml(value)}"`;
  }
  return out;
}

function iconElements(elements: readonly IconNodeElement[]): string {
  let out = '';
  for (const [tag, attrs, children] of elements) {
    const { key: _key, ...drawn } = attrs;
    out += `<${tag}${attributes(drawn)}>${children ? iconElements(children) : ''}</${tag}>`;
  }
  return out;
}

const TEXT_ALIGN = { 'font-family': PREVIEW_FONT, 'text-anchor': 'middle', 'dominant-baseline': 'central' };

function shapeSvg(shape: PreviewShape, index: number): string {
  switch (shape.kind) {
    case 'edge':
      return `<path${attributes({ d: connectorPath(shape.x1, shape.y1, shape.x2, shape.y2), fill: 'none', stroke: shape.stroke, 'stroke-width': shape.strokeWidth, 'stroke-linecap': 'round' })}/>`;
    case 'rect':
      return `<rect${attributes({ x: shape.x, y: shape.y, width: shape.width, height: shape.height, rx: shape.rx, fill: shape.fill, 'fill-opacity': shape.fillOpacity, stroke: shape.stroke, 'stroke-width': shape.strokeWidth })}/>`;
    case 'path':
      return `<path${attributes({ d: shape.d, fill: shape.fill ?? 'none', stroke: shape.stroke, 'stroke-width': shape.strokeWidth, 'stroke-linecap': shape.stroke ? 'round' : undefined })}/>`;
    case 'line':
      return `<line${attributes({ x1: shape.x1, y1: shape.y1, x2: shape.x2, y2: shape.y2, stroke: shape.stroke, 'stroke-width': shape.strokeWidth })}/>`;
    case 'circle':
      return `<circle${attributes({ cx: shape.cx, cy: shape.cy, r: shape.r, fill: shape.fill ?? 'none', stroke: shape.stroke, 'stroke-width': shape.strokeWidth })}/>`;
    case 'text': {
      const fit = shape.fitWidth === undefined ? {} : { textLength: shape.fitWidth, lengthAdjust: 'spacingAndGlyphs' };
      return `<text${attributes({ x: shape.x, y: shape.y, fill: shape.fill, 'font-size': shape.size, 'font-weight': shape.weight, ...TEXT_ALIGN, ...fit })}>${escapeXml(shape.text)}</text>`;
    }
    case 'image': {
      const clip = `preview-picture-${index}`;
      const frame = { x: shape.x, y: shape.y, width: shape.width, height: shape.height };
      return `<clipPath id="${clip}"><rect${attributes({ ...frame, rx: shape.radius })}/></clipPath><image${attributes({ href: shape.href, ...frame, preserveAspectRatio: 'xMidYMid slice', 'clip-path': `url(#${clip})` })}/>`;
    }
    case 'icon':
      return `<svg${attributes({ x: shape.x, y: shape.y, width: shape.size, height: shape.size, viewBox: '0 0 24 24', fill: 'none', stroke: shape.color, 'stroke-width': 2, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' })}>${iconElements(shape.elements)}</svg>`;
  }
}

export function previewSceneSvg(scene: PreviewScene): string {
  const { width, height, palette } = scene;
  const out: string[] = [
    `<svg xmlns="http://www.w3.org/2000/svg"${attributes({ width, height, viewBox: `0 0 ${width} ${height}` })}>`,
    `<defs><pattern id="preview-dots" width="24" height="24" patternUnits="userSpaceOnUse"><circle cx="2" cy="2" r="1"${attributes({ fill: palette.dots })}/></pattern></defs>`,
    `<rect${attributes({ width, height, fill: palette.canvas })}/>`,
    `<rect${attributes({ width, height, fill: 'url(#preview-dots)' })}/>`,
  ];
  let index = 0;
  for (const edge of scene.edges) out.push(shapeSvg(edge, index++));
  for (const shapes of scene.nodes) {
    out.push('<g>');
    for (const shape of shapes) out.push(shapeSvg(shape, index++));
    out.push('</g>');
  }
  out.push('</svg>');
  return out.join('');
}

/** The map as SVG text, every attribute value and text escaped for XML. */
export function renderPreviewSvg(document: MapDocument, theme: PreviewTheme, width: number, height: number): string {
  return previewSceneSvg(buildPreviewScene(document, theme, width, height));
}
