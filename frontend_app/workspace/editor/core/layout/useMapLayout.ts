import { useMemo, useRef } from 'react';
import type { MapNode, PictureSizes } from '../../../document';
import { LayoutCache, layoutTree, type MapLayout, type NodePartsFunction } from './layoutTree';
import { nodeParts } from './nodeParts';

/**
 * The editor's parts function: the caller's attachment count per node (its
 * references merged with the service's list) and the map's picture sizes.
 * Make a new one only when either input changes; it keys the measurement cache.
 */
export function editorPartsFunction(
  imageSizes: PictureSizes,
  attachmentCountOf?: (node: MapNode) => number | undefined,
): NodePartsFunction {
  return (node) => nodeParts(node, { attachmentCount: attachmentCountOf?.(node), imageSizes });
}

/** Lays the tree out again when it changes, re-measuring only nodes that are new objects. */
export function useMapLayout(root: MapNode, partsFunction: NodePartsFunction): MapLayout {
  const cache = useRef<LayoutCache | null>(null);
  if (!cache.current) cache.current = new LayoutCache();
  return useMemo(() => layoutTree(root, 0, 0, partsFunction, cache.current!), [root, partsFunction]);
}
