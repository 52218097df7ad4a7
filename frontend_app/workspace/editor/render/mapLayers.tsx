import { memo, type ReactElement } from 'react';
import type { MapNode } from '../../document';
import { connectorPath, type MapLayout } from '../core/layout';
import type { RootFolds } from '../core/operations';
import { mapVar } from './mapTheme';
import { NodeGroup } from './NodeGroup';
import { chunkNodeGroups } from './nodeChunks';
import type { DrawingWindow } from './drawingWindow';
import { visitDrawnConnectors, visitDrawnNodes } from './drawnTree';
import type { SceneStore } from './sceneStore';
import { useFocusSet } from './sceneStore';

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

/** The connectors of every drawn node to its drawn children, as one flat list; with an area, only those crossing it. */
export function renderConnectors(
  root: MapNode,
  layout: MapLayout,
  folds: RootFolds,
  focusSet: ReadonlySet<string> | null,
  area: DrawingWindow | null = null,
): ReactElement[] {
  const elements: ReactElement[] = [];
  visitDrawnConnectors(root, layout, folds, area, ({ parentId, childId, x1, y1, x2, y2, colour }) => {
    const faded = focusSet !== null && !focusSet.has(parentId) && !focusSet.has(childId);
    elements.push(
      <Connector key={childId} childId={childId} d={connectorPath(x1, y1, x2, y2)} colour={colour ?? mapVar('connection')} faded={faded} />,
    );
  });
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
  visitDrawnNodes(root, layout, folds, area, (box, depth) => {
    elements.push(
      depth === 0 ? (
        <NodeGroup key={box.node.id} box={box} depth={0} rootLeftFolded={folds.left} rootRightFolded={folds.right} />
      ) : (
        <NodeGroup key={box.node.id} box={box} depth={depth} />
      ),
    );
  });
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
