import { drawExportWatermark } from '../../../../formats/picture/exportWatermark';
import { EXPORT_MARGIN, pictureSize, rasterScale, type Box } from '../../../../formats/picture/rasterSize';
import { NodeFlag, visitDrawnConnectors, visitDrawnNodes, type DrawnConnector, type MapCanvasProps } from '../../render';
import { mapVar } from '../../render/mapTheme';
import { paintConnectors } from './paintConnectors';
import { paintDotGrid } from './paintDotGrid';
import { newCanvas } from './pictureCanvas';
import { paintNode, paintSeparateNodes, type NodePainter, type PaintedNode } from './paintNode';
import { overlappingBoxes } from './overlaps';
import { PictureColours } from './pictureColours';
import { nodeExtent } from './pictureExtent';
import { PictureText } from './pictureText';
import { openNodePictures } from './nodePictures';

/** What the whole map is painted from: the live canvas' own drawing props. */
export type WholeMapDrawing = Pick<MapCanvasProps, 'root' | 'layout' | 'rootFolds' | 'scene' | 'labelColour' | 'pictureAddress'>;

const noLabelColour = () => undefined;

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
