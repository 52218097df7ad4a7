import type { ReactElement } from 'react';
import { describe, expect, it } from 'vitest';
import { chunkNodeGroups, opensChunk } from './nodeChunks';

const groups = (ids: string[]): ReactElement[] => ids.map((id) => <g key={id} />);
const ids = (count: number, prefix = 'n') => Array.from({ length: count }, (_, i) => `${prefix}${i}`);

/** Each chunk as its key and the keys of the groups in it. */
function chunked(list: string[]): Array<[string, string[]]> {
  return chunkNodeGroups(groups(list)).map((chunk) => {
    const members = (chunk.props as { children: ReactElement[] }).children;
    return [String(chunk.key), members.map((member) => String(member.key))];
  });
}

describe('node group chunks', () => {
  it('keeps every group in its order and starts chunks only at chosen ids', () => {
    const list = ids(500);
    const chunks = chunked(list);
    expect(chunks.flatMap(([, members]) => members)).toEqual(list);
    for (const [key, members] of chunks) {
      expect(key).toBe(members[0]);
      expect(members.slice(1).some(opensChunk)).toBe(false);
    }
    expect(chunks.slice(1).every(([key]) => opensChunk(key))).toBe(true);
    // Chunks are neither one per node nor one for everything.
    expect(chunks.length).toBeGreaterThan(10);
    expect(chunks.length).toBeLessThan(150);
  });

  it.each([
    ['added at the start', (list: string[]) => ['fresh', ...list]],
    ['added in the middle', (list: string[]) => [...list.slice(0, 250), 'fresh', ...list.slice(250)]],
    ['removed in the middle', (list: string[]) => list.filter((id) => id !== 'n250')],
    ['added at the end', (list: string[]) => [...list, 'fresh']],
  ])('changes only the chunk around a node %s', (_label, change) => {
    const before = new Map(chunked(ids(500)));
    const after = chunked(change(ids(500)));
    const changed = after.filter(([key, members]) => JSON.stringify(before.get(key)) !== JSON.stringify(members));
    expect(changed.length).toBeLessThanOrEqual(1);
  });

  it('draws nothing for no groups', () => {
    expect(chunkNodeGroups([])).toEqual([]);
  });
});
