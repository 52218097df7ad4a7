import type { IconNodeElement } from './iconModule';
import { lookupNodeIcon } from './iconRegistry';

const number = (value: string | number | undefined) => Number(value ?? 0);

/** A glyph element as a canvas path in the glyph's 24-unit box; null for an element that draws nothing. */
export function glyphElementPath([tag, attrs]: IconNodeElement): Path2D | null {
  const path = new Path2D();
  switch (tag) {
    case 'path':
      return new Path2D(String(attrs.d));
    case 'circle':
      path.arc(number(attrs.cx), number(attrs.cy), number(attrs.r), 0, 2 * Math.PI);
      return path;
    case 'ellipse':
      path.ellipse(number(attrs.cx), number(attrs.cy), number(attrs.rx), number(attrs.ry), 0, 0, 2 * Math.PI);
      return path;
    case 'line':
      path.moveTo(number(attrs.x1), number(attrs.y1));
      path.lineTo(number(attrs.x2), number(attrs.y2));
      return path;
    case 'rect': {
      const radius = attrs.rx ?? attrs.ry;
      path.roundRect(number(attrs.x), number(attrs.y), number(attrs.width), number(attrs.height), number(radius));
      return path;
    }
    case 'polyline':
    case 'polygon': {
      const points = String(attrs.points).trim().split(/[\s,]+/).map(Number);
      for (let i = 0; i + 1 < points.length; i += 2) {
        if (i === 0) path.moveTo(points[i], points[i + 1]);
        else path.lineTo(points[i], points[i + 1]);
      }
      if (tag === 'polygon') path.closePath();
      return path;
    }
    default:
      return null;
  }
}

const cache = new Map<string, Path2D[] | null>();

/** A node icon's strokes as canvas paths in its 24-unit box, made once per name; null for an unknown name. */
export function nodeIconPaths(name: string): Path2D[] | null {
  let paths = cache.get(name);
  if (paths === undefined) {
    const glyph = lookupNodeIcon(name);
    paths = glyph ? glyph.iconNode.map(glyphElementPath).filter((path): path is Path2D => path !== null) : null;
    cache.set(name, paths);
  }
  return paths;
}
