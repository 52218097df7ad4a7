import type { BoardConnectionRecord } from './boardDocument';
import { anyBoxOverlaps, curveChordBoxes, rectsOverlap, stringControls, stringLabelPoint, stringSag, type Point, type Rect } from './boardGeometry';
import type { BoardItem } from './boardItems';
import { roundRectPath, SHADOW_MIN_ZOOM } from './boardItemDrawing';
import { stringStroke } from './boardPalette';
import { LABEL_BOX_FILL, labelBoxWidth, labelFont, labelFontSize } from './boardStringLabel';

/** How close (world units) a point must be to a label point to hit the string. */
export const STRING_HIT_RADIUS = 24;
const ARROW_ANGLE = 0.38;
/** The selected string's halo blur at zoom 1, canvas pixels. */
const SELECTED_HALO_BLUR = 18;

/** Where a string paints, taken apart from its items: pins, label and selection. */
export interface StringShape {
  a: Point;
  b: Point;
  label: string;
  selected: boolean;
}

function curveBounds(a: Point, b: Point): Rect {
  const margin = 40;
  return {
    left: Math.min(a.x, b.x) - margin,
    right: Math.max(a.x, b.x) + margin,
    top: Math.min(a.y, b.y) - margin,
    bottom: Math.max(a.y, b.y) + stringSag(a, b) + margin,
  };
}

/**
 * The world rectangle that drawing at the zoom can paint: the curve, the selected string's
 * halo (blurred in canvas pixels, so wider in world units the further out) and the label box
 * (its text taken generously as 1.5 font sizes a character, so no measuring is needed).
 */
export function stringDrawnBounds({ a, b, label, selected }: StringShape, zoom: number): Rect {
  const bounds = curveBounds(a, b);
  let grow = selected ? (1.5 * SELECTED_HALO_BLUR) / zoom / zoom : 0;
  if (label) {
    const size = labelFontSize(zoom);
    grow = Math.max(grow, (label.length * 1.5 * size + 10 / zoom) / 2, size);
  }
  return { left: bounds.left - grow, top: bounds.top - grow, right: bounds.right + grow, bottom: bounds.bottom + grow };
}

/** The label's box at the zoom (its text taken generously, as in `stringDrawnBounds`), or null without a label. */
function labelBox({ a, b, label }: StringShape, zoom: number): Rect | null {
  if (!label) return null;
  const at = stringLabelPoint(a, b);
  const size = labelFontSize(zoom);
  const halfWidth = (label.length * 1.5 * size + 10 / zoom) / 2;
  return { left: at.x - halfWidth, right: at.x + halfWidth, top: at.y - size, bottom: at.y + size };
}

const grown = (at: Point, by: number): Rect => ({ left: at.x - by, top: at.y - by, right: at.x + by, bottom: at.y + by });

/**
 * Where a string of this shape paints at the zoom, worked out once for testing many rectangles:
 * answers whether it paints anything in one. Along its curve it reaches half its glow's width;
 * around the target pin its arrow head's arms; both with two screen pixels of smoothing. A long
 * string's rectangle covers much of the board while its curve crosses little of it, so a part of
 * the world drawn alone strokes only the strings that cross it.
 */
export function stringReach(shape: StringShape, zoom: number): (visible: Rect) => boolean {
  const drawn = stringDrawnBounds(shape, zoom);
  // The selected string's blurred halo spreads far in every direction.
  if (shape.selected) return (visible) => rectsOverlap(drawn, visible);
  const width = Math.max(0.5, 1.5 / zoom);
  const smoothing = 2 / zoom;
  const arrow = grown(shape.b, 9 / zoom + width + smoothing);
  const label = labelBox(shape, zoom);
  // Cut into chords only once a rectangle comes near enough to need them.
  let curve: Float64Array | null = null;
  const alongCurve = () => {
    const [c1, c2] = stringControls(shape.a, shape.b);
    return curveChordBoxes(shape.a, c1, c2, shape.b, 2 * width + smoothing);
  };
  return (visible) =>
    rectsOverlap(drawn, visible) &&
    ((label !== null && rectsOverlap(label, visible)) || rectsOverlap(arrow, visible) || anyBoxOverlaps((curve ??= alongCurve()), visible));
}

/** A coloured string from one item's pin to another's, sagging under its own weight. */
export class BoardConnection {
  id = '';
  sourceId = '';
  targetId = '';
  color = 'red';
  label = '';
  selected = false;

  static fromJSON(record: Partial<BoardConnectionRecord>): BoardConnection {
    const connection = new BoardConnection();
    connection.id = typeof record.id === 'string' ? record.id : '';
    connection.sourceId = typeof record.sourceId === 'string' ? record.sourceId : '';
    connection.targetId = typeof record.targetId === 'string' ? record.targetId : '';
    connection.color = typeof record.color === 'string' && record.color ? record.color : 'red';
    connection.label = typeof record.label === 'string' ? record.label : '';
    return connection;
  }

  toJSON(): BoardConnectionRecord {
    return { id: this.id, sourceId: this.sourceId, targetId: this.targetId, color: this.color, label: this.label };
  }

  midPoint(source: BoardItem, target: BoardItem): Point {
    return stringLabelPoint(source.pinAnchor(), target.pinAnchor());
  }

  hitTest(x: number, y: number, source: BoardItem, target: BoardItem): boolean {
    const mid = this.midPoint(source, target);
    return Math.hypot(x - mid.x, y - mid.y) < STRING_HIT_RADIUS;
  }

  /** What decides where the string paints: its pins, its label and whether it is selected. */
  shape(source: BoardItem, target: BoardItem): StringShape {
    return { a: source.pinAnchor(), b: target.pinAnchor(), label: this.label, selected: this.selected };
  }

  /** The world rectangle the curve and its label can cover, for skipping strings off screen. */
  bounds(source: BoardItem, target: BoardItem): Rect {
    return curveBounds(source.pinAnchor(), target.pinAnchor());
  }

  draw(ctx: CanvasRenderingContext2D, source: BoardItem, target: BoardItem, zoom: number) {
    const a = source.pinAnchor();
    const b = target.pinAnchor();
    const [c1, c2] = stringControls(a, b);
    const stroke = stringStroke(this.color);
    const width = Math.max(0.5, (this.selected ? 2.5 : 1.5) / zoom);
    const curve = () => {
      ctx.beginPath();
      ctx.moveTo(a.x, a.y);
      ctx.bezierCurveTo(c1.x, c1.y, c2.x, c2.y, b.x, b.y);
    };
    ctx.save();
    ctx.strokeStyle = stroke;
    ctx.lineCap = 'round';
    if (zoom >= SHADOW_MIN_ZOOM || this.selected) {
      ctx.globalAlpha = this.selected ? 0.35 : 0.18;
      ctx.lineWidth = width * (this.selected ? 7 : 4);
      // Only the selected string gets a blurred halo: a blur along a long curve costs a
      // rasteriser pass over its whole bounding box, which a board of many strings cannot pay.
      if (this.selected) {
        ctx.shadowColor = stroke;
        ctx.shadowBlur = SELECTED_HALO_BLUR / zoom;
      }
      curve();
      ctx.stroke();
      ctx.shadowBlur = 0;
      ctx.shadowColor = 'transparent';
    }
    ctx.globalAlpha = 0.9;
    ctx.lineWidth = width;
    curve();
    ctx.stroke();
    // The arrow head points along the curve's last segment into the target's pin.
    const angle = Math.atan2(b.y - c2.y, b.x - c2.x);
    const arm = 9 / zoom;
    ctx.beginPath();
    ctx.moveTo(b.x - arm * Math.cos(angle - ARROW_ANGLE), b.y - arm * Math.sin(angle - ARROW_ANGLE));
    ctx.lineTo(b.x, b.y);
    ctx.lineTo(b.x - arm * Math.cos(angle + ARROW_ANGLE), b.y - arm * Math.sin(angle + ARROW_ANGLE));
    ctx.stroke();
    ctx.restore();
    this.drawLabel(ctx, stringLabelPoint(a, b), stroke, zoom);
  }

  private drawLabel(ctx: CanvasRenderingContext2D, at: Point, stroke: string, zoom: number) {
    if (this.label) {
      const size = labelFontSize(zoom);
      ctx.save();
      const boxWidth = labelBoxWidth(ctx, this.label, zoom);
      const boxHeight = 1.6 * size;
      roundRectPath(ctx, at.x - boxWidth / 2, at.y - boxHeight / 2, boxWidth, boxHeight, 3 / zoom);
      ctx.fillStyle = this.selected ? stroke : LABEL_BOX_FILL;
      ctx.fill();
      if (this.selected) {
        ctx.strokeStyle = 'rgba(255,255,255,0.6)';
        ctx.lineWidth = 0.8 / zoom;
        ctx.stroke();
      }
      ctx.font = labelFont(zoom);
      ctx.fillStyle = this.selected ? '#ffffff' : stroke;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillText(this.label, at.x, at.y);
      ctx.restore();
    } else if (this.selected) {
      ctx.save();
      ctx.globalAlpha = 0.85;
      ctx.fillStyle = stroke;
      ctx.beginPath();
      ctx.arc(at.x, at.y, 5 / zoom, 0, Math.PI * 2);
      ctx.fill();
      ctx.globalAlpha = 1;
      ctx.strokeStyle = 'rgba(255,255,255,0.7)';
      ctx.lineWidth = 1 / zoom;
      ctx.stroke();
      ctx.restore();
    }
  }
}
