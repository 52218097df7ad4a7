import { ROOT_ID, type MapNode } from '../../../document';
import type { LayoutBox, MapLayout } from '../layout';
import { laidOutChildren } from '../layout';
import type { RootFolds } from '../operations';

/** Whether a child of the root sits on a side whose view-only fold is closed. */
export function isOnClosedRootSide(child: MapNode, folds: RootFolds): boolean {
  return child.side === 'left' ? folds.left : folds.right;
}

/**
 * The laid-out boxes minus those hidden under a closed side of the root, in
 * layout order. The layout keeps the hidden boxes; hit-testing, arrow
 * navigation, marquee, drop targets and fitting use only these.
 */
export function reachableBoxes(layout: MapLayout, root: MapNode, folds: RootFolds): LayoutBox[] {
  const boxes = [...layout.values()];
  if (root.id !== ROOT_ID || (!folds.left && !folds.right)) return boxes;
  const hidden = new Set<string>();
  const pending = laidOutChildren(root).filter((child) => isOnClosedRootSide(child, folds));
  while (pending.length > 0) {
    const node = pending.pop()!;
    hidden.add(node.id);
    pending.push(...laidOutChildren(node));
  }
  return boxes.filter((box) => !hidden.has(box.node.id));
}
