interface AttachmentIndicatorProps {
  x: number;
  y: number;
  count: number;
  ownColour: string | null;
}

/** The paper clip drawn from the pill's left end `left` at its middle `y`. */
export function paperClipPath(left: number, y: number): string {
  return `M ${left + 5} ${y + 1.5} l 4.1 -4.1 a 2.2 2.2 0 1 1 3.1 3.1 l -4.8 4.8 a 3.3 3.3 0 1 1 -4.7 -4.7 l 4.2 -4.2`;
}

/** The paper-clip pill; the number shows from two files on. */
export function AttachmentIndicator({ x, y, count, ownColour }: AttachmentIndicatorProps) {
  const width = count > 1 ? 28 : 18;
  const outline = ownColour ? '#ffffffcc' : '#cbd5e1';
  return (
    <g className="mm-attachment-indicator" pointerEvents="none">
      <rect
        x={x - width / 2}
        y={y - 7}
        width={width}
        height={14}
        rx={7}
        ry={7}
        fill={ownColour ? 'rgba(15, 23, 42, 0.34)' : 'rgba(15, 23, 42, 0.82)'}
        stroke={outline}
        strokeWidth={1}
      />
      <path
        d={paperClipPath(x - width / 2, y)}
        fill="none"
        stroke={outline}
        strokeWidth={1.1}
        strokeLinecap="round"
        strokeLinejoin="round"
      />
      {count > 1 && (
        <text
          x={x + width / 2 - 6}
          y={y + 0.5}
          textAnchor="middle"
          dominantBaseline="middle"
          fontSize={8.5}
          fontWeight={700}
          fill={ownColour ? '#ffffff' : '#f8fafc'}
        >
          {count}
        </text>
      )}
    </g>
  );
}
