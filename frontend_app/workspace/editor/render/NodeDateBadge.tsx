import type { MapNode } from '../../document';
import { formatBadgeDate } from './formatBadgeDate';
import { ACCENT, mapVar } from './mapTheme';

/** Calendar glyph with the start and end dates, in the space above the box. */
export function NodeDateBadge({ box, node }: { box: { x: number; y: number; w: number }; node: MapNode }) {
  const middle = box.x + box.w / 2;
  return (
    <g className="mm-date-badge">
      <svg x={middle - 52} y={box.y - 32} width={16} height={16} viewBox="0 0 24 24" fill="none" stroke={ACCENT} strokeWidth={2}>
        <rect x={3} y={4} width={18} height={18} rx={2} />
        <line x1={16} y1={2} x2={16} y2={6} />
        <line x1={8} y1={2} x2={8} y2={6} />
        <line x1={3} y1={10} x2={21} y2={10} />
      </svg>
      <text x={middle - 33} y={box.y - 25} fontSize={11} fontWeight={500} fill={ACCENT}>
        {formatBadgeDate(node.startDate)}
      </text>
      <text x={middle - 33} y={box.y - 12} fontSize={11} fill={mapVar('statusbar-text')}>
        {formatBadgeDate(node.endDate)}
      </text>
    </g>
  );
}
