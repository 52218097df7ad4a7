import { memo } from 'react';
import { nodeGeometry, type LayoutBox } from '../core/layout';
import { FoldToggles } from './FoldToggles';
import { NodeContent } from './NodeContent';
import { NodeDateBadge } from './NodeDateBadge';
import { NodeFooterRows } from './NodeFooterRows';
import { NodeMetaBand } from './NodeMetaBand';
import { NodePictureView } from './NodePictureView';
import { NodeTagBand } from './NodeTagBand';
import { nodeVisual } from './nodeVisual';
import { useMapRenderContext } from './renderContext';
import { NodeFlag, useNodeFlags } from './sceneStore';

interface NodeGroupProps {
  box: LayoutBox;
  depth: number;
  /** The root's view-only folds; given only to the root's group. */
  rootLeftFolded?: boolean;
  rootRightFolded?: boolean;
}

function groupClass(flags: number): string {
  let name = 'mm-node-group';
  if (flags & NodeFlag.selected) name += ' mm-selected';
  if (flags & NodeFlag.multiSelected) name += ' mm-multi-selected';
  if (flags & NodeFlag.dropTarget) name += ' mm-drop-target';
  if (flags & NodeFlag.faded) name += ' mm-faded';
  return name;
}

function NodeGroupView({ box, depth, rootLeftFolded = false, rootRightFolded = false }: NodeGroupProps) {
  const context = useMapRenderContext();
  const flags = useNodeFlags(context.scene, box.node.id);
  const node = box.node;
  const parts = box.parts;
  const selected = (flags & NodeFlag.selected) !== 0;
  const visual = nodeVisual(node, depth, selected, (flags & NodeFlag.dropTarget) !== 0);
  const geometry = nodeGeometry(box, parts);
  const faded = (flags & NodeFlag.faded) !== 0;
  const picture = parts.image;
  return (
    <g
      data-node={node.id}
      className={groupClass(flags)}
      style={{
        cursor: flags & NodeFlag.dragging ? 'grabbing' : 'pointer',
        opacity: faded ? 0.12 : undefined,
        pointerEvents: faded ? 'none' : undefined,
        transition: 'opacity 0.35s ease',
      }}
    >
      {parts.hasDate && <NodeDateBadge box={box} node={node} />}
      <rect
        className={selected ? 'mm-node-selected' : undefined}
        x={box.x}
        y={box.y}
        width={box.w}
        height={box.h}
        rx={visual.radius}
        ry={visual.radius}
        fill={visual.fill}
        stroke={visual.outline}
        strokeWidth={visual.outlineWidth}
      />
      <NodeMetaBand box={box} geometry={geometry} parts={parts} visual={visual} />
      <NodeTagBand box={box} geometry={geometry} parts={parts} visual={visual} labelColour={context.labelColour} />
      {picture && (
        <NodePictureView
          box={box}
          geometry={geometry}
          parts={parts}
          highResAddress={context.pictureAddress(node.id, picture.w, picture.h)}
          onOpen={() => context.actions.onOpenPicture(node.id)}
        />
      )}
      <NodeContent
        box={box}
        geometry={geometry}
        parts={parts}
        visual={visual}
        node={node}
        searchHit={(flags & NodeFlag.searchHit) !== 0}
        renaming={(flags & NodeFlag.renaming) !== 0}
      />
      <NodeFooterRows
        box={box}
        geometry={geometry}
        parts={parts}
        visual={visual}
        urls={Array.isArray(node.urls) ? node.urls : []}
        onOpenVaultLink={context.actions.onOpenVaultLink}
      />
      <FoldToggles
        box={box}
        node={node}
        isRoot={visual.isRoot}
        rootLeftFolded={rootLeftFolded}
        rootRightFolded={rootRightFolded}
        onToggleFold={context.actions.onToggleFold}
        onToggleRootFold={context.actions.onToggleRootFold}
      />
    </g>
  );
}

function sameBox(a: LayoutBox, b: LayoutBox): boolean {
  return (
    a.node === b.node &&
    a.parts === b.parts &&
    a.x === b.x &&
    a.y === b.y &&
    a.w === b.w &&
    a.h === b.h &&
    a.direction === b.direction
  );
}

/** One node's drawing; drawn again only when its node, its box or its own scene flags change. */
export const NodeGroup = memo(
  NodeGroupView,
  (a, b) =>
    sameBox(a.box, b.box) &&
    a.depth === b.depth &&
    a.rootLeftFolded === b.rootLeftFolded &&
    a.rootRightFolded === b.rootRightFolded,
);
