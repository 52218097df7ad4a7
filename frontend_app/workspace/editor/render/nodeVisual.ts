import type { MapNode } from '../../document';
import { mapVar } from './mapTheme';

export interface NodeVisual {
  isRoot: boolean;
  ownColour: string | null;
  fill: string;
  /** The outline when neither selected nor a drop target (those are classes of the group). */
  outline: string;
  textColour: string;
  radius: number;
}

export function ownColourOf(node: MapNode): string | null {
  return typeof node.color === 'string' && node.color !== '' ? node.color : null;
}

/**
 * Colours and corners of one node; the root is the node drawn at depth 0.
 * Selection and drop-target outlines, widths and text sizes follow from
 * classes (see the canvas style), so they change without a redraw.
 */
export function nodeVisual(node: MapNode, depth: number): NodeVisual {
  const isRoot = depth === 0;
  const own = ownColourOf(node);
  return {
    isRoot,
    ownColour: own,
    fill: own ?? mapVar(isRoot ? 'root-fill' : 'node-fill'),
    outline: own ?? mapVar(isRoot ? 'root-stroke' : 'node-stroke'),
    textColour: own ? '#ffffff' : mapVar(isRoot ? 'root-text' : 'node-text'),
    radius: isRoot ? 18 : 8,
  };
}
