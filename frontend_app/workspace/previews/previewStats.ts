import type { MapNode } from '../document';

export interface PreviewStats {
  nodeCount: number;
  noteCount: number;
  attachmentCount: number;
}

const hasText = (value: unknown) => typeof value === 'string' && value.replace(/\s+/g, ' ').trim() !== '';

/** Counts every node, folded ones included, breadth first from the root. */
export function countPreviewStats(root: MapNode): PreviewStats {
  const stats: PreviewStats = { nodeCount: 0, noteCount: 0, attachmentCount: 0 };
  const queue: MapNode[] = [root];
  for (let next = 0; next < queue.length; next += 1) {
    const node = queue[next];
    stats.nodeCount += 1;
    if (hasText(node.notes)) stats.noteCount += 1;
    if (Array.isArray(node.attachments)) stats.attachmentCount += node.attachments.length;
    if (Array.isArray(node.children)) for (const child of node.children) queue.push(child);
  }
  return stats;
}

/** One line of at most `limit` characters: runs of white space are one space, an empty text is "Untitled". */
export function previewLabel(text: unknown, limit: number): string {
  const line = (typeof text === 'string' ? text : '').replace(/\s+/g, ' ').trim();
  if (line === '') return 'Untitled';
  const characters = [...line];
  return characters.length > limit ? `${characters.slice(0, limit - 1).join('')}...` : line;
}
