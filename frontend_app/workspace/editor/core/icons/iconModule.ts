import type { LucideIcon } from 'lucide-react';

/** An SVG element of a glyph: tag, attributes and, rarely, children. */
export type IconNodeElement = [tag: string, attributes: Record<string, string | number>, children?: IconNodeElement[]];

/** One lucide icon module: its component and the element list it draws (an untyped export of the module). */
export interface IconModule {
  default: LucideIcon;
  __iconData?: { node?: IconNodeElement[] };
}
