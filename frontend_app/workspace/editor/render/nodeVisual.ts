import type { MapNode } from '../../document';
import { ACCENT, DROP_TARGET_COLOUR, mapVar } from './mapTheme';

export interface NodeVisual {
  isRoot: boolean;
  ownColour: string | null;
  fill: string;
  outline: string;
  textColour: string;
  radius: number;
}

export function ownColourOf(node: MapNode): string | null {
  return typeof node.color === 'string' && node.color !== '' ? node.color : null;
}

/**
 * Colours and corners of one node; the root is the node drawn at depth 0.
 * Outline widths and text sizes follow from classes (see the canvas style).
 */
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
    textColour: own ? '#ffffff' : mapVar(isRoot ? 'root-text' : 'node-text'),
    radius: isRoot ? 18 : 8,
  };
}
