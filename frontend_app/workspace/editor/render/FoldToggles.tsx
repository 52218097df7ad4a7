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

/** "+n" on a folded node or closed root side, "−" on an open one; on the side the children grow to. */
export function FoldToggles({ box, node, isRoot, rootLeftFolded, rootRightFolded, onToggleFold, onToggleRootFold }: FoldTogglesProps) {
  const children = Array.isArray(node.children) ? node.children : [];
  if (children.length === 0) return null;
  const y = box.y + box.h / 2;
  const leftX = box.x - 1;
  const rightX = box.x + box.w + 1;
  if (isRoot) {
    const leftCount = children.filter((child) => child.side === 'left').length;
    const rightCount = children.length - leftCount;
    return (
      <>
        {rightCount > 0 && (
          <FoldButton x={rightX} y={y} label={rootRightFolded ? `+${rightCount}` : MINUS} onClick={() => onToggleRootFold('right')} />
        )}
        {leftCount > 0 && (
          <FoldButton x={leftX} y={y} label={rootLeftFolded ? `+${leftCount}` : MINUS} onClick={() => onToggleRootFold('left')} />
        )}
      </>
    );
  }
  return (
    <FoldButton
      x={box.direction === 'left' ? leftX : rightX}
      y={y}
      label={node.collapsed === true ? `+${children.length}` : MINUS}
      onClick={() => onToggleFold(node.id)}
    />
  );
}
