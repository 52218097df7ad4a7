import type { DrawnConnector } from '../../render';
import { mapVar } from '../../render/mapTheme';
import type { PictureColours } from './pictureColours';

const CONNECTOR_OPACITY = 0.55;
const FADED_CONNECTOR_OPACITY = 0.08;

/**
 * Connectors as one path per colour and opacity: thousands of separate
 * strokes cost a large map most of its painting.
 */
export function paintConnectors(ctx: CanvasRenderingContext2D, connectors: DrawnConnector[], colours: PictureColours, focusSet: ReadonlySet<string> | null): void {
  const theme = mapVar('connection');
  const paths = new Map<string, { colour: string; opacity: number; path: Path2D }>();
  for (const { parentId, childId, x1, y1, x2, y2, colour } of connectors) {
    const faded = focusSet !== null && !focusSet.has(parentId) && !focusSet.has(childId);
    const opacity = faded ? FADED_CONNECTOR_OPACITY : CONNECTOR_OPACITY;
    const resolved = colours.of(colour ?? theme);
    const key = `${resolved} ${opacity}`;
    let batch = paths.get(key);
    if (!batch) {
      batch = { colour: resolved, opacity, path: new Path2D() };
      paths.set(key, batch);
    }
    const m = (x1 + x2) / 2;
    batch.path.moveTo(x1, y1);
    batch.path.bezierCurveTo(m, y1, m, y2, x2, y2);
  }
  ctx.lineWidth = 2;
  ctx.lineCap = 'round';
  for (const { colour, opacity, path } of paths.values()) {
    ctx.globalAlpha = opacity;
    ctx.strokeStyle = colour;
    ctx.stroke(path);
  }
  ctx.globalAlpha = 1;
  ctx.lineCap = 'butt';
}
