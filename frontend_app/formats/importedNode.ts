import { emptyNodeFields, type MapNode } from '../workspace/document';

function randomRun(): string {
  return Math.random().toString(36).slice(2, 10);
}

/** Ids of imported nodes: two runs of base-36 digits from random numbers. */
export function importedNodeId(): string {
  return randomRun() + randomRun();
}

/** A node as the importers make it: trimmed text, "Untitled" when empty. */
export function createImportedNode(text: string): MapNode {
  return { id: importedNodeId(), text: text.trim() || 'Untitled', ...emptyNodeFields() };
}

/** Every reader ends like this: the root is "root" and takes the title. */
export function finishImportedRoot(root: MapNode, title: string): MapNode {
  root.id = 'root';
  if (title) root.text = title;
  return root;
}
