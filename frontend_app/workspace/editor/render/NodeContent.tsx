import { useMemo } from 'react';
import type { MapNode } from '../../document';
import { countDescendantCheckboxes } from '../core/tree';
import { NodeIcon } from '../core/icons';
import { iconPitch, lineHeight, type NodeGeometry, type NodeParts } from '../core/layout';
import { InlineTextEditor } from './InlineTextEditor';
import { ACCENT, mapVar } from './mapTheme';
import type { NodeVisual } from './nodeVisual';
import { ProgressPie } from './ProgressPie';
import { stopCanvasGesture, useMapRenderContext } from './renderContext';
import type { DrawnBox } from './drawnBox';

interface NodeContentProps {
  box: DrawnBox;
  geometry: NodeGeometry;
  parts: NodeParts;
  visual: NodeVisual;
  node: MapNode;
  searchHit: boolean;
  renaming: boolean;
}

function Checkbox({ x, y, ticked, ownColour, onToggle }: { x: number; y: number; ticked: boolean; ownColour: string | null; onToggle: () => void }) {
  return (
    <g
      className="mm-checkbox-g"
      style={{ cursor: 'pointer' }}
      {...stopCanvasGesture}
      onClick={(event) => {
        event.stopPropagation();
        onToggle();
      }}
    >
      <rect
        x={x}
        y={y - 8}
        width={16}
        height={16}
        rx={3}
        ry={3}
        strokeWidth={1.5}
        fill={ticked ? ACCENT : 'transparent'}
        stroke={ticked ? ACCENT : ownColour ? '#ffffff88' : mapVar('node-stroke')}
      />
      {ticked && (
        <path d={`M ${x + 4} ${y} l 3 3 5 -6`} fill="none" stroke="#ffffff" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" />
      )}
    </g>
  );
}

/** Checkbox, icons, progress pie, the text lines (or the in-place editor) and the ticked-descendants counter. */
export function NodeContent({ box, geometry, parts, visual, node, searchHit, renaming }: NodeContentProps) {
  const { actions } = useMapRenderContext();
  const hasChildren = Array.isArray(node.children) && node.children.length > 0;
  const counts = useMemo(
    () => (hasChildren && parts.hasCheckbox ? countDescendantCheckboxes(node) : null),
    [node, hasChildren, parts.hasCheckbox],
  );
  const icons = Array.isArray(node.icons) ? node.icons : [];
  const rowStart = box.x + 16 + (parts.hasCheckbox ? 22 : 0);
  const pieX = rowStart + 2 + (parts.iconCount > 0 ? iconPitch * parts.iconCount + 2 : 0) + 16;
  // Size, weight, anchoring and the search colour come from the canvas style sheet.
  let textClass = visual.isRoot ? 'mm-node-text mm-root-text' : 'mm-node-text';
  if (searchHit) textClass += ' mm-search-highlight';
  return (
    <>
      {parts.hasCheckbox && (
        <Checkbox
          x={box.x + 16}
          y={geometry.centreY}
          ticked={node.checked === true}
          ownColour={visual.ownColour}
          onToggle={() => actions.onToggleCheckbox(node.id)}
        />
      )}
      {icons.length > 0 && !renaming && (
        <g pointerEvents="none">
          {icons.map((name, index) => (
            <NodeIcon key={index} name={String(name)} size={16} colour={visual.textColour} x={rowStart + iconPitch * index} y={geometry.centreY - 8} />
          ))}
        </g>
      )}
      {parts.hasProgress && (
        <ProgressPie cx={pieX} cy={geometry.centreY} percentage={Number(node.progress)} onClick={() => actions.onCycleProgress(node.id)} />
      )}
      {renaming ? (
        <InlineTextEditor box={box} geometry={geometry} visual={visual} />
      ) : (
        parts.lines.map((line, index) => (
          <text key={index} className={textClass} x={geometry.textCentreX} y={geometry.lineStartY + lineHeight * index} fill={visual.textColour}>
            {line}
          </text>
        ))
      )}
      {counts && counts.total > 0 && (
        <text
          x={box.x + box.w - 8}
          y={geometry.bodyTopY + geometry.bodyH - 6}
          textAnchor="end"
          fontSize={9}
          fill={visual.ownColour ? '#ffffff99' : mapVar('statusbar-text')}
        >
          {`${counts.checked}/${counts.total}`}
        </text>
      )}
    </>
  );
}
