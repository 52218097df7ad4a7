import type { NodeGeometry, NodeParts } from '../core/layout';
import { BandSeparator } from './BandSeparator';
import { ACCENT } from './mapTheme';
import type { NodeVisual } from './nodeVisual';
import type { DrawnBox } from './drawnBox';

const MAX_TAGS = 5;
const MAX_TAG_LENGTH = 14;
const PILL_GAP = 3;

/** A tag as shown in its pill: longer than 14 characters gives 13 and "…". */
export function shownTagText(tag: string): string {
  return tag.length > MAX_TAG_LENGTH ? `${tag.slice(0, MAX_TAG_LENGTH - 1)}…` : tag;
}

interface NodeTagBandProps {
  box: DrawnBox;
  geometry: NodeGeometry;
  parts: NodeParts;
  visual: NodeVisual;
  labelColour: (name: string) => string | undefined;
}

export function NodeTagBand({ box, geometry, parts, visual, labelColour }: NodeTagBandProps) {
  if (parts.topTagH === 0) return null;
  const pills = parts.tags.slice(0, MAX_TAGS).map((tag) => {
    const name = String(tag);
    const text = shownTagText(name);
    const width = Math.min(box.w - 8, Math.max(18, 8 + text.length * 5.5));
    return { name, text, width, colour: labelColour(name) ?? ACCENT };
  });
  const rowWidth = pills.reduce((sum, pill) => sum + pill.width, 0) + PILL_GAP * (pills.length - 1);
  const top = geometry.tagTopY + 2.5;
  let x = box.x + Math.max(4, (box.w - rowWidth) / 2);
  return (
    <>
      <BandSeparator box={box} y={geometry.tagBottomY} ownColour={visual.ownColour} />
      {pills.map((pill, index) => {
        const left = x;
        x += pill.width + PILL_GAP;
        return (
          <g key={index} pointerEvents="none">
            <rect x={left} y={top} width={pill.width} height={13} rx={6.5} ry={6.5} fill={pill.colour} opacity={0.92} />
            <text x={left + pill.width / 2} y={top + 7} textAnchor="middle" dominantBaseline="middle" fontSize={8.5} fontWeight={700} fill="#ffffff">
              {pill.text}
            </text>
          </g>
        );
      })}
    </>
  );
}
