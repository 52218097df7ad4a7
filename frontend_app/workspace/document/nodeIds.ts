// Grows by one per id made, so ids made within one millisecond still differ.
let idCounter = 0;

/** "n" + milliseconds since 1970 + "_" + a per-page counter starting at 1. */
export function newNodeId(): string {
  idCounter += 1;
  return `n${Date.now()}_${idCounter}`;
}

export const ROOT_ID = 'root';
