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

export interface TagPill {
  text: string;
  colour: string;
  x: number;
  y: number;
  width: number;
}

export const TAG_PILL_HEIGHT = 13;

/** The first five tags as pills in one row, centred in the band, each in its label's colour or the accent. */
export function tagPills(box: DrawnBox, geometry: NodeGeometry, parts: NodeParts, labelColour: (name: string) => string | undefined): TagPill[] {
  const shown = parts.tags.slice(0, MAX_TAGS).map((tag) => {
    const name = String(tag);
    const text = shownTagText(name);
    const width = Math.min(box.w - 8, Math.max(18, 8 + text.length * 5.5));
    return { text, width, colour: labelColour(name) ?? ACCENT };
  });
  const rowWidth = shown.reduce((sum, pill) => sum + pill.width, 0) + PILL_GAP * (shown.length - 1);
  const y = geometry.tagTopY + 2.5;
  let x = box.x + Math.max(4, (box.w - rowWidth) / 2);
  return shown.map((pill) => {
    const placed = { ...pill, x, y };
    x += pill.width + PILL_GAP;
    return placed;
  });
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
  return (
    <>
      <BandSeparator box={box} y={geometry.tagBottomY} ownColour={visual.ownColour} />
      {tagPills(box, geometry, parts, labelColour).map((pill, index) => (
        <g key={index} pointerEvents="none">
          <rect x={pill.x} y={pill.y} width={pill.width} height={TAG_PILL_HEIGHT} rx={6.5} ry={6.5} fill={pill.colour} opacity={0.92} />
          <text x={pill.x + pill.width / 2} y={pill.y + 7} textAnchor="middle" dominantBaseline="middle" fontSize={8.5} fontWeight={700} fill="#ffffff">
            {pill.text}
          </text>
        </g>
      ))}
    </>
  );
}
