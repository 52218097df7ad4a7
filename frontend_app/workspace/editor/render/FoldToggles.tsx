import type { MapNode } from '../../document';
import { stopCanvasGesture } from './renderContext';
import type { DrawnBox } from './drawnBox';

const MINUS = '\u2212';

interface FoldButtonProps {
  x: number;
  y: number;
  label: string;
  onClick: () => void;
}

export function FoldButton({ x, y, label, onClick }: FoldButtonProps) {
  return (
    <g
      className="mm-collapse-btn"
      transform={`translate(${x} ${y})`}
      {...stopCanvasGesture}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
    >
      <circle r={8} />
      <text y={-0.5}>{label}</text>
    </g>
  );
}

interface FoldTogglesProps {
  box: DrawnBox;
  node: MapNode;
  isRoot: boolean;
  rootLeftFolded: boolean;
  rootRightFolded: boolean;
  onToggleFold: (id: string) => void;
  onToggleRootFold: (side: 'left' | 'right') => void;
}

export interface PlacedFoldButton {
  x: number;
  y: number;
  label: string;
  /** The root side the button folds; null for a node's own fold. */
  rootSide: 'left' | 'right' | null;
}

/**
 * "+n" on a folded node or closed root side, "−" on an open one; on the side
 * the children grow to. The root has one per side with children, right first.
 */
export function foldButtons(
  box: Pick<DrawnBox, 'x' | 'y' | 'w' | 'h' | 'direction'>,
  node: MapNode,
  isRoot: boolean,
  rootLeftFolded: boolean,
  rootRightFolded: boolean,
): PlacedFoldButton[] {
  const children = Array.isArray(node.children) ? node.children : [];
  if (children.length === 0) return [];
  const y = box.y + box.h / 2;
  const leftX = box.x - 1;
  const rightX = box.x + box.w + 1;
  if (!isRoot) {
    const x = box.direction === 'left' ? leftX : rightX;
    return [{ x, y, label: node.collapsed === true ? `+${children.length}` : MINUS, rootSide: null }];
  }
  const leftCount = children.filter((child) => child.side === 'left').length;
  const rightCount = children.length - leftCount;
  const buttons: PlacedFoldButton[] = [];
  if (rightCount > 0) buttons.push({ x: rightX, y, label: rootRightFolded ? `+${rightCount}` : MINUS, rootSide: 'right' });
  if (leftCount > 0) buttons.push({ x: leftX, y, label: rootLeftFolded ? `+${leftCount}` : MINUS, rootSide: 'left' });
  return buttons;
}

export function FoldToggles({ box, node, isRoot, rootLeftFolded, rootRightFolded, onToggleFold, onToggleRootFold }: FoldTogglesProps) {
  return (
    <>
      {foldButtons(box, node, isRoot, rootLeftFolded, rootRightFolded).map(({ x, y, label, rootSide }) => (
        <FoldButton
          key={rootSide ?? 'node'}
          x={x}
          y={y}
          label={label}
          onClick={() => (rootSide ? onToggleRootFold(rootSide) : onToggleFold(node.id))}
        />
      ))}
    </>
  );
}
