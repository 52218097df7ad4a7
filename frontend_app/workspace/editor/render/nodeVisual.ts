import type { MapNode } from '../../document';
import { ACCENT, DROP_TARGET_COLOUR, mapVar } from './mapTheme';

export interface NodeVisual {
  isRoot: boolean;
  ownColour: string | null;
  fill: string;
  outline: string;
  outlineWidth: number;
  textColour: string;
  fontSize: number;
  fontWeight: 'bold' | 'normal';
  radius: number;
}

export function ownColourOf(node: MapNode): string | null {
  return typeof node.color === 'string' && node.color !== '' ? node.color : null;
}

/** Look of one node; the root is the node drawn at depth 0. */
export function nodeVisual(node: MapNode, depth: number, selected: boolean, dropTarget: boolean): NodeVisual {
  const isRoot = depth === 0;
  const own = ownColourOf(node);
  let outline: string;
  if (dropTarget) outline = DROP_TARGET_COLOUR;
  else if (selected) outline = ACCENT;
  else outline = own ?? mapVar(isRoot ? 'root-stroke' : 'node-stroke');
  return {
    isRoot,
    ownColour: own,
    fill: own ?? mapVar(isRoot ? 'root-fill' : 'node-fill'),
    outline,
    outlineWidth: selected ? 2.5 : dropTarget ? 3 : 1.5,
    textColour: own ? '#ffffff' : mapVar(isRoot ? 'root-text' : 'node-text'),
    fontSize: isRoot ? 15 : 13,
    fontWeight: isRoot ? 'bold' : 'normal',
    radius: isRoot ? 18 : 8,
  };
}
