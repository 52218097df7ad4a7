import type { MapNode } from '../../../document';

/** A node for test fixtures: id, text equal to the id unless given, and children. */
export function n(id: string, extra: Partial<MapNode> | MapNode[] = {}, children: MapNode[] = []): MapNode {
  if (Array.isArray(extra)) return { id, text: id, children: extra };
  return { id, text: id, children, ...extra };
}

/** The tree's shape as text: ids, "+" for folded nodes, "<" for root children on the left. */
export function shape(node: MapNode): string {
  const mark = `${node.side === 'left' ? '<' : ''}${node.id}${node.collapsed ? '+' : ''}`;
  return node.children.length === 0 ? mark : `${mark}(${node.children.map(shape).join(' ')})`;
}
