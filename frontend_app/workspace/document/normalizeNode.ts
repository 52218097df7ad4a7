import type { MapNode } from './mapTypes';
import { newNodeId, ROOT_ID } from './nodeIds';

type LooseNode = Record<string, unknown>;

const LIST_MEMBERS = ['icons', 'urls', 'tags', 'attachments'] as const;
const NULLABLE_MEMBERS = ['checked', 'progress', 'startDate', 'endDate'] as const;

function isNodeObject(value: unknown): value is LooseNode {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function asText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}

/** The children that are node objects: the same array when all of them are. */
function nodeChildren(value: unknown): LooseNode[] {
  if (!Array.isArray(value)) return [];
  for (let i = 0; i < value.length; i += 1) {
    if (!isNodeObject(value[i])) return value.filter(isNodeObject);
  }
  return value as LooseNode[];
}

// Written only where a member is missing or of the wrong kind: a stored tree is
// mostly complete already, and rewriting each member of each node costs on big maps.
function completeMembers(node: LooseNode): void {
  if (typeof node.text !== 'string') node.text = asText(node.text);
  if (typeof node.notes !== 'string') node.notes = asText(node.notes);
  const children = nodeChildren(node.children);
  if (children !== node.children) node.children = children;
  for (let i = 0; i < LIST_MEMBERS.length; i += 1) {
    const member = LIST_MEMBERS[i];
    if (!Array.isArray(node[member])) node[member] = [];
  }
  for (let i = 0; i < NULLABLE_MEMBERS.length; i += 1) {
    const member = NULLABLE_MEMBERS[i];
    if (node[member] === undefined) node[member] = null;
  }
}

/**
 * Makes a stored tree safe to edit, in place, and gives it back. The argument
 * is taken as a document's root: it gets the id "root", and any other node
 * whose id is missing, not text, empty, "root" or already used earlier in
 * pre-order gets a fresh one. Text and notes become strings, children that
 * are not objects are dropped, and the lists and null members are supplied.
 * Iterative: depth is limited by memory only.
 */
export function normalizeNode<T extends MapNode | null | undefined>(node: T): T;
export function normalizeNode(node: unknown): unknown {
  if (!isNodeObject(node)) return node;
  const usedIds = new Set<string>([ROOT_ID]);
  node.id = ROOT_ID;
  completeMembers(node);
  const pending: LooseNode[] = [];
  const pushChildren = (parent: LooseNode) => {
    const children = parent.children as LooseNode[];
    for (let i = children.length - 1; i >= 0; i -= 1) pending.push(children[i]);
  };
  pushChildren(node);
  while (pending.length > 0) {
    const current = pending.pop()!;
    const id = current.id;
    if (typeof id !== 'string' || id === '' || usedIds.has(id)) current.id = newNodeId();
    usedIds.add(current.id as string);
    completeMembers(current);
    pushChildren(current);
  }
  return node;
}
