import type { NodeGeometry, NodeParts } from '../core/layout';
import { AttachmentIndicator } from './AttachmentIndicator';
import { BandSeparator } from './BandSeparator';
import { NOTE_DOT_COLOUR } from './mapTheme';
import type { NodeVisual } from './nodeVisual';
import type { DrawnBox } from './drawnBox';

interface NodeMetaBandProps {
  box: DrawnBox;
  geometry: NodeGeometry;
  parts: NodeParts;
  visual: NodeVisual;
}

/** The note dot and the attachment badge along the top of the box. */
export function NodeMetaBand({ box, geometry, parts, visual }: NodeMetaBandProps) {
  if (parts.topMetaH === 0) return null;
  const right = box.x + box.w;
  return (
    <>
      <BandSeparator box={box} y={geometry.tagTopY} ownColour={visual.ownColour} />
      {parts.attachmentCount > 0 && (
        <AttachmentIndicator
          x={parts.hasNote ? right - 26 : right - 11}
          y={geometry.metaCentreY}
          count={parts.attachmentCount}
          ownColour={visual.ownColour}
        />
      )}
      {parts.hasNote && <circle className="mm-indicator" cx={right - 7} cy={geometry.metaCentreY} r={5} fill={NOTE_DOT_COLOUR} />}
    </>
  );
}
