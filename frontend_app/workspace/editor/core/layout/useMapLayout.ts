import { useMemo } from 'react';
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

const caches = new WeakMap<NodePartsFunction, LayoutCache>();

/** One measurement cache per parts function, so an editor's view and its operations share what they measured. */
function layoutCacheFor(partsFunction: NodePartsFunction): LayoutCache {
  let cache = caches.get(partsFunction);
  if (!cache) {
    cache = new LayoutCache();
    caches.set(partsFunction, cache);
  }
  return cache;
}

/** The editor's layout of a whole tree, measuring only nodes that its view has not measured yet. */
export function editorLayoutFunction(partsFunction: NodePartsFunction): (root: MapNode) => MapLayout {
  const cache = layoutCacheFor(partsFunction);
  return (root) => layoutTree(root, 0, 0, partsFunction, cache);
}

/** Lays the tree out again when it changes, re-measuring only nodes that are new objects. */
export function useMapLayout(root: MapNode, partsFunction: NodePartsFunction): MapLayout {
  const layoutOf = useMemo(() => editorLayoutFunction(partsFunction), [partsFunction]);
  return useMemo(() => layoutOf(root), [layoutOf, root]);
}
