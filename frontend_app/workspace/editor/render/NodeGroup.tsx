import { memo, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { nodeGeometry, type LayoutBox } from '../core/layout';
import type { DrawnBox } from './drawnBox';
import { FoldToggles } from './FoldToggles';
import { NodeContent } from './NodeContent';
import { NodeDateBadge } from './NodeDateBadge';
import { NodeFooterRows } from './NodeFooterRows';
import { NodeMetaBand } from './NodeMetaBand';
import { NodePictureView } from './NodePictureView';
import { NodeTagBand } from './NodeTagBand';
import { nodeVisual } from './nodeVisual';
import { useMapRenderContext, type MapRenderContextValue } from './renderContext';
import { CLASS_FLAGS, NodeFlag } from './sceneStore';

interface NodeGroupProps {
  box: LayoutBox;
  depth: number;
  /** The root's view-only folds; given only to the root's group. */
  rootLeftFolded?: boolean;
  rootRightFolded?: boolean;
}

/**
 * Selection, multi-selection, drop target and fading are classes written
 * straight onto the drawn group, so changing them redraws nothing. Only the
 * classes whose flag changed since `before` are touched; null touches all.
 */
function applyClassFlags(group: SVGGElement, flags: number, before: number | null): void {
  const changed = before === null ? CLASS_FLAGS : (flags ^ before) & CLASS_FLAGS;
  if (changed === 0) return;
  if (changed & NodeFlag.selected) {
    const selected = (flags & NodeFlag.selected) !== 0;
    group.classList.toggle('mm-selected', selected);
    group.querySelector(':scope > .mm-node-box')?.classList.toggle('mm-node-selected', selected);
  }
  if (changed & NodeFlag.multiSelected) group.classList.toggle('mm-multi-selected', (flags & NodeFlag.multiSelected) !== 0);
  if (changed & NodeFlag.dropTarget) group.classList.toggle('mm-drop-target', (flags & NodeFlag.dropTarget) !== 0);
  if (changed & NodeFlag.faded) group.classList.toggle('mm-faded', (flags & NodeFlag.faded) !== 0);
}

interface NodeBodyProps {
  /** The node's box placed at (0, 0): the body is drawn in the group's own coordinates. */
  box: DrawnBox;
  depth: number;
  /** The flags that change the drawing: search hit and renaming. */
  flags: number;
  rootLeftFolded: boolean;
  rootRightFolded: boolean;
  context: MapRenderContextValue;
}

/** Everything inside one node group; it does not depend on where the node stands. */
const NodeBody = memo(function NodeBody({ box, depth, flags, rootLeftFolded, rootRightFolded, context }: NodeBodyProps) {
  const node = box.node;
  const parts = box.parts;
  const visual = nodeVisual(node, depth);
  const geometry = nodeGeometry(box, parts);
  const picture = parts.image;
  return (
    <>
      {parts.hasDate && <NodeDateBadge box={box} node={node} />}
      <rect
        className="mm-node-box"
        width={box.w}
        height={box.h}
        rx={visual.radius}
        ry={visual.radius}
        fill={visual.fill}
        stroke={visual.outline}
      />
      {parts.topMetaH > 0 && <NodeMetaBand box={box} geometry={geometry} parts={parts} visual={visual} />}
      {parts.topTagH > 0 && (
        <NodeTagBand box={box} geometry={geometry} parts={parts} visual={visual} labelColour={context.labelColour} />
      )}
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
      {parts.footerH > 0 && (
        <NodeFooterRows
          box={box}
          geometry={geometry}
          parts={parts}
          visual={visual}
          urls={Array.isArray(node.urls) ? node.urls : []}
          onOpenVaultLink={context.actions.onOpenVaultLink}
        />
      )}
      {Array.isArray(node.children) && node.children.length > 0 && (
        <FoldToggles
          box={box}
          node={node}
          isRoot={visual.isRoot}
          rootLeftFolded={rootLeftFolded}
          rootRightFolded={rootRightFolded}
          onToggleFold={context.actions.onToggleFold}
          onToggleRootFold={context.actions.onToggleRootFold}
        />
      )}
    </>
  );
});


function NodeGroupView({ box, depth, rootLeftFolded = false, rootRightFolded = false }: NodeGroupProps) {
  const context = useMapRenderContext();
  const { scene } = context;
  const { node, parts, w, h, direction } = box;
  const group = useRef<SVGGElement>(null);
  const [drawFlags, setDrawFlags] = useState(() => scene.flagsOf(node.id) & ~CLASS_FLAGS);
  useLayoutEffect(() => {
    let applied: number | null = null;
    const follow = () => {
      const flags = scene.flagsOf(node.id);
      if (group.current) applyClassFlags(group.current, flags, applied);
      applied = flags;
      // Always handed over: several changes can come before React draws again, and
      // comparing with what it drew last would drop one that returns to that value.
      setDrawFlags(flags & ~CLASS_FLAGS);
    };
    follow();
    return scene.subscribeNode(node.id, follow);
  }, [scene, node.id]);
  // Moving a node changes only the group's translation; the body keeps its drawing.
  const placedAtOrigin = useMemo<DrawnBox>(() => ({ x: 0, y: 0, w, h, direction, node, parts }), [node, parts, w, h, direction]);
  return (
    <g ref={group} data-node={node.id} className="mm-node-group" transform={`translate(${box.x} ${box.y})`}>
      <NodeBody
        box={placedAtOrigin}
        depth={depth}
        flags={drawFlags}
        rootLeftFolded={rootLeftFolded}
        rootRightFolded={rootRightFolded}
        context={context}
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

/**
 * Shifts a drawn node group on screen by (dx, dy) canvas units without a new
 * layout, as a node drag does; (0, 0) removes the shift. It leaves the
 * group's own placement alone, so a redraw during the drag keeps the shift.
 */
export function shiftNodeGroup(group: SVGGElement, dx: number, dy: number): void {
  group.style.translate = dx === 0 && dy === 0 ? '' : `${dx}px ${dy}px`;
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
