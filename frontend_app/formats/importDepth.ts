// Deeper trees than this cannot be drawn or edited without exhausting the
// stack, so imports refuse them before anything recursive touches them.
export const MAX_IMPORT_DEPTH = 1000;

export const TOO_DEEP_MESSAGE = 'This map is nested too deeply to import (over 1,000 levels).';

/** For recursive readers: depth 1 is the root. */
export function assertImportDepth(depth: number): void {
  if (depth > MAX_IMPORT_DEPTH) throw new Error(TOO_DEEP_MESSAGE);
}

/** Iterative check for trees that arrive whole (parsed JSON). */
export function assertTreeDepth(root: unknown): void {
  const pending: Array<[unknown, number]> = [[root, 1]];
  while (pending.length > 0) {
    const [node, depth] = pending.pop()!;
    assertImportDepth(depth);
    const children = (node as { children?: unknown } | null)?.children;
    if (Array.isArray(children)) {
      for (const child of children) {
        if (typeof child === 'object' && child !== null) pending.push([child, depth + 1]);
      }
    }
  }
}
