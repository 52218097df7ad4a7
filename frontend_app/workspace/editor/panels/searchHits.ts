import { forEachNode, type MapNode } from '../../document';

// One shared empty list, so a map change under a blank query leaves the drawn hits alone.
const NO_HITS: readonly string[] = [];

/**
 * Every node whose text holds the query, case aside, in depth-first document order. Folded
 * subtrees are searched too, so a hit may lie where the map does not show it. A blank query
 * finds nothing.
 */
export function findSearchHits(root: MapNode, query: string): readonly string[] {
  if (query.trim() === '') return NO_HITS;
  const wanted = query.toLowerCase();
  const hits: string[] = [];
  forEachNode(root, (node) => {
    if (typeof node.text === 'string' && node.text.toLowerCase().includes(wanted)) hits.push(node.id);
  });
  return hits;
}
