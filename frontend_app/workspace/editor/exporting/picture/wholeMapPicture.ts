import { drawExportWatermark } from '../../../../formats/picture/exportWatermark';
import { EXPORT_MARGIN, pictureSize, rasterScale, type Box } from '../../../../formats/picture/rasterSize';
import { NodeFlag, visitDrawnConnectors, visitDrawnNodes, type DrawnConnector, type MapCanvasProps } from '../../render';
import { mapVar } from '../../render/mapTheme';
import { paintNode, paintSeparateNodes, type NodePainter, type PaintedNode } from './paintNode';
import { overlappingBoxes } from './overlaps';
import { PictureColours } from './pictureColours';
import { nodeExtent } from './pictureExtent';
import { PictureText } from './pictureText';
import { openNodePictures } from './nodePictures';

/** What the whole map is painted from: the live canvas' own drawing props. */
export type WholeMapDrawing = Pick<MapCanvasProps, 'root' | 'layout' | 'rootFolds' | 'scene' | 'labelColour' | 'pictureAddress'>;

const CONNECTOR_OPACITY = 0.55;
const FADED_CONNECTOR_OPACITY = 0.08;
const noLabelColour = () => undefined;

function newCanvas(width: number, height: number): { canvas: HTMLCanvasElement; ctx: CanvasRenderingContext2D } {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('Canvas 2D context unavailable');
  return { canvas, ctx };
}

/**
 * Connectors as one path per colour and opacity: thousands of separate
 * strokes cost a large map most of its painting.
 */
function paintConnectors(ctx: CanvasRenderingContext2D, connectors: DrawnConnector[], colours: PictureColours, focusSet: ReadonlySet<string> | null): void {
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

const DOT_PITCH = 28;

/**
 * The canvas' dot grid: a dot of one unit's radius in the middle of every
 * 28-unit square from the picture's corner. Dots of a pixel or more are
 * painted as one path; smaller ones, which can number hundreds of thousands
 * on a large map, as a pattern of one square.
 */
function paintDotGrid(ctx: CanvasRenderingContext2D, scale: number, colour: string): void {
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

// How far a chosen node's glow reaches past its box.
const GLOW_REACH = 12;
const CHOSEN = NodeFlag.selected | NodeFlag.multiSelected | NodeFlag.faded;

/**
 * The nodes painted one by one, in drawing order, after the others: those in
 * a chosen state (their glow or fading is their own) and those overlapping
 * another node, where the drawing order decides what shows.
 */
function nodesPaintedAlone(plan: WholeMapPlan, flagsOf: (id: string) => number): boolean[] {
  const chosen = plan.nodes.map(({ box }) => (flagsOf(box.node.id) & CHOSEN) !== 0);
  const reach = plan.extents.map((extent, index) =>
    chosen[index]
      ? { x: extent.x - GLOW_REACH, y: extent.y - GLOW_REACH, width: extent.width + 2 * GLOW_REACH, height: extent.height + 2 * GLOW_REACH }
      : extent,
  );
  const overlapping = overlappingBoxes(reach);
  return chosen.map((isChosen, index) => isChosen || overlapping[index]);
}

/** What a picture of the whole map holds and how large it is painted. */
export interface WholeMapPlan {
  nodes: PaintedNode[];
  /** What each node draws on, in map units, in the order of `nodes`. */
  extents: Box[];
  connectors: DrawnConnector[];
  /** What the nodes draw on, in map units. */
  drawn: Box;
  /** Canvas pixels per map unit. */
  scale: number;
  canvasWidth: number;
  canvasHeight: number;
}

/** Every node that is not folded away, however far from the viewport, and the picture's size around them. */
export function planWholeMapPicture({ root, layout, rootFolds }: WholeMapDrawing): WholeMapPlan {
  const nodes: WholeMapPlan['nodes'] = [];
  visitDrawnNodes(root, layout, rootFolds, null, (box, depth) => nodes.push({ box, depth }));
  const connectors: DrawnConnector[] = [];
  visitDrawnConnectors(root, layout, rootFolds, null, (connector) => connectors.push(connector));
  const measuring = new PictureText(newCanvas(1, 1).ctx);
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  const extents = nodes.map(({ box, depth }) => nodeExtent(box, depth, rootFolds, measuring));
  for (const extent of extents) {
    left = Math.min(left, extent.x);
    top = Math.min(top, extent.y);
    right = Math.max(right, extent.x + extent.width);
    bottom = Math.max(bottom, extent.y + extent.height);
  }
  if (nodes.length === 0) throw new Error('The map could not be drawn');
  const drawn: Box = { x: left, y: top, width: right - left, height: bottom - top };
  const { width, height } = pictureSize(drawn);
  return { nodes, extents, connectors, drawn, ...rasterScale(width, height) };
}

/** Where a point of the map lands on the picture's canvas. */
export function canvasPointOf(plan: WholeMapPlan, x: number, y: number): [number, number] {
  return [plan.scale * (x - plan.drawn.x + EXPORT_MARGIN), plan.scale * (y - plan.drawn.y + EXPORT_MARGIN)];
}

/**
 * The whole map as a picture, painted straight from its layout in the page's
 * theme, with margins and the watermark. Large maps are painted smaller, as
 * `rasterScale` allows.
 */
export async function paintWholeMapPicture(drawing: WholeMapDrawing, versionLabel: string, dateText: string): Promise<HTMLCanvasElement> {
  const plan = planWholeMapPicture(drawing);
  const { scale, canvasWidth, canvasHeight, drawn } = plan;
  const pictures = await openNodePictures(plan.nodes.map(({ box }) => box), drawing.pictureAddress);
  const { canvas, ctx } = newCanvas(canvasWidth, canvasHeight);
  const colours = new PictureColours();
  ctx.fillStyle = colours.background;
  ctx.fillRect(0, 0, canvasWidth, canvasHeight);
  paintDotGrid(ctx, scale, colours.of(mapVar('toolbar-border')));
  ctx.save();
  ctx.setTransform(scale, 0, 0, scale, scale * (EXPORT_MARGIN - drawn.x), scale * (EXPORT_MARGIN - drawn.y));
  paintConnectors(ctx, plan.connectors, colours, drawing.scene.get().focusSet);
  const painter: NodePainter = {
    ctx,
    text: new PictureText(ctx),
    colours,
    scale,
    labelColour: drawing.labelColour ?? noLabelColour,
    picture: (id) => pictures.get(id),
  };
  const flagsOf = (id: string) => drawing.scene.flagsOf(id);
  const alone = nodesPaintedAlone(plan, flagsOf);
  paintSeparateNodes(painter, plan.nodes.filter((_node, index) => !alone[index]), flagsOf, drawing.rootFolds);
  plan.nodes.forEach((node, index) => {
    if (alone[index]) paintNode(painter, node, flagsOf(node.box.node.id), drawing.rootFolds);
  });
  ctx.restore();
  drawExportWatermark(ctx, canvasWidth, canvasHeight, scale, versionLabel, dateText);
  return canvas;
}
