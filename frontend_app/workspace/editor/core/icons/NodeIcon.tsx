import { memo } from 'react';
import { lookupNodeIcon } from './iconRegistry';

export interface NodeIconProps {
  name: string;
  size?: number;
  colour?: string;
  className?: string;
  x?: number;
  y?: number;
}

/** A node icon drawn in the given colour; an unknown name draws nothing. */
export const NodeIcon = memo(function NodeIcon({ name, size = 16, colour, className, x, y }: NodeIconProps) {
  const glyph = lookupNodeIcon(name);
  if (!glyph) return null;
  const Glyph = glyph.component;
  return <Glyph size={size} color={colour} className={className} x={x} y={y} aria-hidden="true" />;
});
