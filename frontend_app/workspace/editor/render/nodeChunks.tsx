import type { ReactElement } from 'react';

/** Average number of node groups per chunk. */
export const CHUNK_SPREAD = 12;

/** FNV-1a over the UTF-16 code units: cheap, and the same for an id every time. */
function idHash(id: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < id.length; i += 1) {
    hash ^= id.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193);
  }
  return hash >>> 0;
}

/** Whether the node with this id opens a new chunk; decided by the id alone. */
export function opensChunk(id: string): boolean {
  return idHash(id) % CHUNK_SPREAD === 0;
}

/**
 * Wraps runs of consecutive node groups in plain groups, keeping their
 * order (and so what paints over what). When one node's look changes, the
 * browser then revisits only its chunk's groups and the chunks, not every
 * drawn node. Chunks start at nodes picked by their id alone, so adding or
 * removing a node changes only the chunk around it; each chunk is keyed by
 * its first node.
 */
export function chunkNodeGroups(groups: ReactElement[]): ReactElement[] {
  const chunks: ReactElement[] = [];
  let start = 0;
  for (let i = 1; i <= groups.length; i += 1) {
    if (i < groups.length && !opensChunk(String(groups[i].key))) continue;
    chunks.push(<g key={String(groups[start].key)}>{groups.slice(start, i)}</g>);
    start = i;
  }
  return chunks;
}
