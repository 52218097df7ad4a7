import { mapVar } from './mapTheme';

interface BandSeparatorProps {
  box: { x: number; w: number };
  y: number;
  ownColour: string | null;
  inset?: number;
}

export function BandSeparator({ box, y, ownColour, inset = 6 }: BandSeparatorProps) {
  return (
    <line
      x1={box.x + inset}
      y1={y}
      x2={box.x + box.w - inset}
      y2={y}
      stroke={ownColour ? '#ffffff22' : mapVar('node-stroke')}
      strokeWidth={0.5}
    />
  );
}
