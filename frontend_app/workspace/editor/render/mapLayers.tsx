import { memo, type ReactElement } from 'react';
import { ROOT_ID, type MapNode } from '../../document';
import { isOnClosedRootSide } from '../core/gestures';
import { connectorPath, laidOutChildren, type MapLayout } from '../core/layout';
import type { RootFolds } from '../core/operations';
import { mapVar } from './mapTheme';
import { NodeGroup } from './NodeGroup';
import { chunkNodeGroups } from './nodeChunks';
import { ownColourOf } from './nodeVisual';
import { boxInWindow, segmentInWindow, subtreeOutsideWindow, type DrawingWindow } from './drawingWindow';
import type { SceneStore } from './sceneStore';
import { useFocusSet } from './sceneStore';

/** The children drawn under a node: none when folded, none on a closed side of the root. */
function drawnChildren(node: MapNode, depth: number, folds: RootFolds): MapNode[] {
  const children = laidOutChildren(node);
  if (depth !== 0 || node.id !== ROOT_ID || (!folds.left && !folds.right)) return children;
  return children.filter((child) => !isOnClosedRootSide(child, folds));
}

interface ConnectorProps {
  childId: string;
  d: string;
  colour: string;
  faded: boolean;
}

const Connector = memo(function Connector({ childId, d, colour, faded }: ConnectorProps) {
  return (
    <path data-edge={childId} className={faded ? 'mm-connection mm-faded' : 'mm-connection'} d={d} stroke={colour} />
  );
});

/**
 * The connectors of every drawn node to its drawn children, as one flat
 * list. A node's own colour tints the connectors of its subtree down to the
 * next node with a colour of its own. With an area, only the connectors
 * that cross it.
 */
export function renderConnectors(
  root: MapNode,
  layout: MapLayout,
  folds: RootFolds,
  focusSet: ReadonlySet<string> | null,
  area: DrawingWindow | null = null,
): ReactElement[] {
  const elements: ReactElement[] = [];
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
      const own = ownColourOf(child);
      pending.push({ node: child, depth: depth + 1, inherited: own ?? handedDown });
      if (area && !segmentInWindow(x1, parentMiddle, x2, y2, area)) continue;
      const faded = focusSet !== null && !focusSet.has(node.id) && !focusSet.has(child.id);
      elements.push(
        <Connector
          key={child.id}
          childId={child.id}
          d={connectorPath(x1, parentMiddle, x2, y2)}
          colour={own ?? handedDown ?? mapVar('connection')}
          faded={faded}
        />,
      );
    }
  }
  return elements;
}

/** Every drawn node's group in pre-order, as one flat list; with an area, only the groups inside it. */
export function renderNodeTree(
  root: MapNode,
  layout: MapLayout,
  folds: RootFolds,
  area: DrawingWindow | null = null,
): ReactElement[] {
  const elements: ReactElement[] = [];
  const pending: Array<{ node: MapNode; depth: number }> = [{ node: root, depth: 0 }];
  while (pending.length > 0) {
    const { node, depth } = pending.pop()!;
    const box = layout.get(node.id);
    if (!box || box.node !== node) continue;
    if (area && subtreeOutsideWindow(box, area)) continue;
    const children = drawnChildren(node, depth, folds);
    for (let i = children.length - 1; i >= 0; i -= 1) pending.push({ node: children[i], depth: depth + 1 });
    if (area && !boxInWindow(box, area)) continue;
    elements.push(
      depth === 0 ? (
        <NodeGroup key={node.id} box={box} depth={0} rootLeftFolded={folds.left} rootRightFolded={folds.right} />
      ) : (
        <NodeGroup key={node.id} box={box} depth={depth} />
      ),
    );
  }
  return elements;
}

interface LayerProps {
  root: MapNode;
  layout: MapLayout;
  folds: RootFolds;
  area: DrawingWindow | null;
}

export const ConnectorLayer = memo(function ConnectorLayer({ root, layout, folds, area, scene }: LayerProps & { scene: SceneStore }) {
  const focusSet = useFocusSet(scene);
  return <g className="mm-connections">{renderConnectors(root, layout, folds, focusSet, area)}</g>;
});

export const NodeLayer = memo(function NodeLayer({ root, layout, folds, area }: LayerProps) {
  return <g className="mm-nodes">{chunkNodeGroups(renderNodeTree(root, layout, folds, area))}</g>;
});
