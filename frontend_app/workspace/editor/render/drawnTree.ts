import { ROOT_ID, type MapNode } from '../../document';
import { isOnClosedRootSide } from '../core/gestures';
import { laidOutChildren, type LayoutBox, type MapLayout } from '../core/layout';
import type { RootFolds } from '../core/operations';
import { ownColourOf } from './nodeVisual';
import { boxInWindow, segmentInWindow, subtreeOutsideWindow, type DrawingWindow } from './drawingWindow';

/** The children drawn under a node: none when folded, none on a closed side of the root. */
function drawnChildren(node: MapNode, depth: number, folds: RootFolds): MapNode[] {
  const children = laidOutChildren(node);
  if (depth !== 0 || node.id !== ROOT_ID || (!folds.left && !folds.right)) return children;
  return children.filter((child) => !isOnClosedRootSide(child, folds));
}

/** One connector from a parent's side to a child's facing side, at the middle of each box. */
export interface DrawnConnector {
  parentId: string;
  childId: string;
  x1: number;
  y1: number;
  x2: number;
  y2: number;
  /** The child's own colour, else the nearest coloured ancestor's; null for the theme's. */
  colour: string | null;
}

/**
 * Visits the connectors of every drawn node to its drawn children. A node's
 * own colour tints the connectors of its subtree down to the next node with a
 * colour of its own. With an area, only the connectors that cross it.
 */
export function visitDrawnConnectors(
  root: MapNode,
  layout: MapLayout,
  folds: RootFolds,
  area: DrawingWindow | null,
  visit: (connector: DrawnConnector) => void,
): void {
  const pending: Array<{ node: MapNode; depth: number; inherited: string | null }> = [{ node: root, depth: 0, inherited: null }];
  while (pending.length > 0) {
    const { node, depth, inherited } = pending.pop()!;
    const parentBox = layout.get(node.id);
    if (!parentBox || parentBox.node !== node) continue;
    if (area && subtreeOutsideWindow(parentBox, area)) continue;
    const handedDown = ownColourOf(node) ?? inherited;
    const parentCentreX = parentBox.x + parentBox.w / 2;
    const parentMiddle = parentBox.y + parentBox.h / 2;
    for (const child of drawnChildren(node, depth, folds)) {
      const childBox = layout.get(child.id);
      if (!childBox || childBox.node !== child) continue;
      const childOnLeft = childBox.x + childBox.w / 2 < parentCentreX;
      const x1 = childOnLeft ? parentBox.x : parentBox.x + parentBox.w;
      const x2 = childOnLeft ? childBox.x + childBox.w : childBox.x;
      const y2 = childBox.y + childBox.h / 2;
      const colour = ownColourOf(child) ?? handedDown;
      pending.push({ node: child, depth: depth + 1, inherited: colour });
      if (area && !segmentInWindow(x1, parentMiddle, x2, y2, area)) continue;
      visit({ parentId: node.id, childId: child.id, x1, y1: parentMiddle, x2, y2, colour });
    }
  }
}

/** Visits every drawn node's box in pre-order with its depth; with an area, only the boxes inside it. */
export function visitDrawnNodes(
  root: MapNode,
  layout: MapLayout,
  folds: RootFolds,
  area: DrawingWindow | null,
  visit: (box: LayoutBox, depth: number) => void,
): void {
  const pending: Array<{ node: MapNode; depth: number }> = [{ node: root, depth: 0 }];
  while (pending.length > 0) {
    const { node, depth } = pending.pop()!;
    const box = layout.get(node.id);
    if (!box || box.node !== node) continue;
    if (area && subtreeOutsideWindow(box, area)) continue;
    const children = drawnChildren(node, depth, folds);
    for (let i = children.length - 1; i >= 0; i -= 1) pending.push({ node: children[i], depth: depth + 1 });
    if (area && !boxInWindow(box, area)) continue;
    visit(box, depth);
  }
}
