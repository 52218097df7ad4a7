import { ACCENT, mapVar } from './mapTheme';
import { stopCanvasGesture } from './renderContext';

interface ProgressPieProps {
  cx: number;
  cy: number;
  percentage: number;
  size?: number;
  onClick?: () => void;
}

/** The wedge of a pie from the top, clockwise, for p in (0, 100). */
export function pieWedgePath(cx: number, cy: number, r: number, p: number): string {
  const angle = (p / 100) * 360;
  const radians = ((angle - 90) * Math.PI) / 180;
  const endX = cx + r * Math.cos(radians);
  const endY = cy + r * Math.sin(radians);
  return `M ${cx} ${cy} L ${cx} ${cy - r} A ${r} ${r} 0 ${angle > 180 ? 1 : 0} 1 ${endX} ${endY} Z`;
}

export function ProgressPie({ cx, cy, percentage, size = 32, onClick }: ProgressPieProps) {
  const r = size / 2 - 2;
  const p = Number.isFinite(percentage) ? percentage : 0;
  const drawing =
    p >= 100 ? (
      <>
        <circle cx={cx} cy={cy} r={r} fill="#16a34a" />
        <path d={`M ${cx - 4} ${cy} l 3 3 5 -5`} fill="none" stroke="#ffffff" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" />
      </>
    ) : (
      <>
        <circle cx={cx} cy={cy} r={r} fill={mapVar('node-fill')} stroke={mapVar('node-stroke')} strokeWidth={1} />
        {p > 0 && <path d={pieWedgePath(cx, cy, r, p)} fill={ACCENT} opacity={0.8} />}
        <text x={cx} y={cy + 1} textAnchor="middle" dominantBaseline="middle" fontSize={11} fontWeight="bold" fill={mapVar('node-text')}>
          {`${p}%`}
        </text>
      </>
    );
  if (!onClick) return <g className="mm-progress">{drawing}</g>;
  return (
    <g
      className="mm-progress"
      style={{ cursor: 'pointer' }}
      {...stopCanvasGesture}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
    >
      {drawing}
      <circle cx={cx} cy={cy} r={r} fill="transparent" />
    </g>
  );
}
