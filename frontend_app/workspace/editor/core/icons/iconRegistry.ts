import type { LucideIcon } from 'lucide-react';
import type { IconModule, IconNodeElement } from './iconModule';
import { nodeIconGlyphs } from './nodeIconGlyphs';

export interface NodeIconGlyph {
  component: LucideIcon;
  /** The glyph's SVG elements, for drawing outside React (the vault previews). */
  iconNode: IconNodeElement[];
}

/** The node icon names in picker order. */
export const nodeIconNames: readonly string[] = nodeIconGlyphs.map(([name]) => name);

/** Lower case, letters and digits only: AlertTriangle, alert-triangle and Alert Triangle meet. */
export function iconLookupKey(name: string): string {
  return name.toLowerCase().replace(/[^a-z0-9]/g, '');
}

function glyphOf(module: IconModule): NodeIconGlyph {
  return { component: module.default, iconNode: module.__iconData?.node ?? [] };
}

const registry = new Map<string, NodeIconGlyph | null>();
for (const [name, module] of nodeIconGlyphs) registry.set(iconLookupKey(name), glyphOf(module));
// Older names kept for stored maps; the last two never had a glyph.
registry.set('bus', registry.get('car')!);
registry.set('circlealert', registry.get('alertcircle')!);
registry.set('morehorizontal', null);
registry.set('morevertical', null);

/** The glyph for a stored icon name, or nothing for a name the registry does not know. */
export function lookupNodeIcon(name: unknown): NodeIconGlyph | undefined {
  if (typeof name !== 'string') return undefined;
  return registry.get(iconLookupKey(name)) ?? undefined;
}
