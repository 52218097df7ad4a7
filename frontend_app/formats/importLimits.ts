// Bounds every import holds to. Deeper trees than this cannot be drawn or
// edited without exhausting the stack, so imports refuse them before anything
// recursive touches them; more nodes than this are no map anyone edits here
// (the editor is measured on 10,000), and reading millions would stall or
// crash the page.
export const MAX_IMPORT_DEPTH = 1000;
export const MAX_IMPORT_NODES = 100_000;

export const TOO_DEEP_MESSAGE = 'This map is nested too deeply to import (over 1,000 levels).';
export const TOO_MANY_NODES_MESSAGE = 'This map has too many nodes to import (over 100,000).';

/** For recursive readers: depth 1 is the root. */
export function assertImportDepth(depth: number): void {
  if (depth > MAX_IMPORT_DEPTH) throw new Error(TOO_DEEP_MESSAGE);
}

/** Counts nodes as a reader makes them, refusing the first one past the limit. */
export class ImportNodeCounter {
  private made = 0;

  add(): void {
    this.made += 1;
    if (this.made > MAX_IMPORT_NODES) throw new Error(TOO_MANY_NODES_MESSAGE);
  }
}

/** Iterative check for trees that arrive whole (parsed JSON): depth and node count. */
export function assertTreeBounds(root: unknown): void {
  const nodes = new ImportNodeCounter();
  const pending: Array<[unknown, number]> = [[root, 1]];
  while (pending.length > 0) {
    const [node, depth] = pending.pop()!;
    assertImportDepth(depth);
    nodes.add();
    const children = (node as { children?: unknown } | null)?.children;
    if (Array.isArray(children)) {
      for (const child of children) {
        if (typeof child === 'object' && child !== null) pending.push([child, depth + 1]);
      }
    }
  }
}
