const pair = (x: number, y: number) => `${x},${y}`;

/** A cubic curve that leaves (x1, y1) and enters (x2, y2) horizontally. */
export function connectorPath(x1: number, y1: number, x2: number, y2: number): string {
  const m = (x1 + x2) / 2;
  return `M ${pair(x1, y1)} C ${pair(m, y1)} ${pair(m, y2)} ${pair(x2, y2)}`;
}
