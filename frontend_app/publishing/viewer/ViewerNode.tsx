import { memo } from 'react';
import type { MapNode } from '../../workspace/document';
import { nodeGeometry, type LayoutBox } from '../../workspace/editor/core/layout';
import { labelLineYs } from './viewerGeometry';

interface ViewerNodeProps {
  box: LayoutBox;
  isRoot: boolean;
  selected: boolean;
  onToggle: (id: string) => void;
}

function nodeColour(node: MapNode): string | null {
  return typeof node.color === 'string' && node.color !== '' ? node.color : null;
}

/** One node as the reader sees it: box, picture, text lines and the fold toggle. */
export const ViewerNode = memo(function ViewerNode({ box, isRoot, selected, onToggle }: ViewerNodeProps) {
  const node = box.node;
  const id = String(node.id);
  const colour = nodeColour(node);
  const fill = colour ?? (isRoot ? 'var(--qls-root-fill)' : 'var(--qls-node-fill)');
  const textColour = colour || isRoot ? 'var(--qls-root-text)' : 'var(--qls-node-text)';
  const childCount = Array.isArray(node.children) ? node.children.length : 0;
  const picture = box.parts.image;
  const geometry = picture ? nodeGeometry(box, box.parts) : null;
  const toggleX = box.direction === 'left' && !isRoot ? box.x - 9 : box.x + box.w + 9;
  const clipId = `mm-pv-${id.replace(/[^A-Za-z0-9_-]/g, (c) => `_${c.charCodeAt(0)}`)}`;
  return (
    <g className={`mm-public-viewer__node${selected ? ' is-selected' : ''}`} data-node-id={id}>
      <rect
        x={box.x}
        y={box.y}
        width={box.w}
        height={box.h}
        rx={isRoot ? box.h / 2 : 10}
        fill={fill}
        stroke={selected ? 'var(--qls-accent)' : 'var(--qls-node-stroke)'}
        strokeWidth={selected ? 2.5 : 1.5}
      />
      {picture && geometry && (
        <>
          <clipPath id={clipId}>
            <rect x={box.x + (box.w - picture.w) / 2} y={geometry.imageY} width={picture.w} height={picture.h} rx={5} ry={5} />
          </clipPath>
          <image
            x={box.x + (box.w - picture.w) / 2}
            y={geometry.imageY}
            width={picture.w}
            height={picture.h}
            href={picture.thumb}
            clipPath={`url(#${clipId})`}
            preserveAspectRatio="xMidYMid slice"
          />
        </>
      )}
      {labelLineYs(box).map((y, index) => (
        <text key={index} className="mm-public-viewer__label" x={box.x + box.w / 2} y={y} textAnchor="middle" fill={textColour}>
          {box.parts.lines[index]}
        </text>
      ))}
      {childCount > 0 && (
        <g
          className="mm-public-viewer__toggle"
          data-viewer-control
          onClick={(event) => {
            event.stopPropagation();
            onToggle(id);
          }}
        >
          <circle cx={toggleX} cy={box.y + box.h / 2} r={7} />
          <text x={toggleX} y={box.y + box.h / 2 + 3.5} textAnchor="middle">
            {node.collapsed === true ? childCount : '−'}
          </text>
        </g>
      )}
    </g>
  );
});
