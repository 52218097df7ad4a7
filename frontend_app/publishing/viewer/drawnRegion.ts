import type { LayoutBox } from '../../workspace/editor/core/layout';
import { spanMeets, type Bounds, type ViewerView } from './viewerGeometry';

// The drawing reaches past the screen by half its size on every side, so a pan redraws at most every half screen.
const OVERSCAN = 0.5;
// A region kept after zooming in this far covers so much more than the screen that it is drawn afresh.
const SHRINK_AFTER = 2;
// How far a node's drawing reaches outside its box: the fold toggle beside it and the outline.
const NODE_DRAWING_REACH = 20;

/** The part of the map the screen shows, in map units. */
export function screenRegion(view: ViewerView, width: number, height: number): Bounds {
  return {
    minX: -view.x / view.scale,
    minY: -view.y / view.scale,
    maxX: (width - view.x) / view.scale,
    maxY: (height - view.y) / view.scale,
  };
}

function holds(outer: Bounds, inner: Bounds): boolean {
  return outer.minX <= inner.minX && outer.minY <= inner.minY && outer.maxX >= inner.maxX && outer.maxY >= inner.maxY;
}

/**
 * The part of the map to draw for the screen: the current region while it still holds the screen
 * and is not much larger than needed, else the screen widened by the overscan on every side.
 */
export function nextDrawnRegion(current: Bounds | null, screen: Bounds): Bounds {
  const width = screen.maxX - screen.minX;
  const height = screen.maxY - screen.minY;
  const wanted = 1 + 2 * OVERSCAN;
  if (current && holds(current, screen) && current.maxX - current.minX <= width * wanted * SHRINK_AFTER) return current;
  return {
    minX: screen.minX - width * OVERSCAN,
    minY: screen.minY - height * OVERSCAN,
    maxX: screen.maxX + width * OVERSCAN,
    maxY: screen.maxY + height * OVERSCAN,
  };
}

/** The boxes whose drawing reaches into the region. */
export function boxesIn(boxes: Iterable<LayoutBox>, region: Bounds): LayoutBox[] {
  const reach = {
    minX: region.minX - NODE_DRAWING_REACH,
    minY: region.minY - NODE_DRAWING_REACH,
    maxX: region.maxX + NODE_DRAWING_REACH,
    maxY: region.maxY + NODE_DRAWING_REACH,
  };
  const drawn: LayoutBox[] = [];
  for (const box of boxes) {
    if (spanMeets(reach, box.x, box.y - box.visualTopExtra, box.x + box.w, box.y + box.h)) drawn.push(box);
  }
  return drawn;
}
