import type { MapNode } from './mapTypes';
import { newNodeId, ROOT_ID } from './nodeIds';

export const DEFAULT_ROOT_TEXT = 'Central Topic';

/** What a node holds before anything is set, besides its id and text (no `tags`: normalisation adds them). */
export function emptyNodeFields(): Omit<MapNode, 'id' | 'text'> {
  return {
    notes: '',
    collapsed: false,
    color: null,
    icons: [],
    checked: null,
    progress: null,
    startDate: null,
    endDate: null,
    urls: [],
    children: [],
  };
}

/** The root of a new map. */
export function createRootNode(): MapNode {
  return { id: ROOT_ID, text: DEFAULT_ROOT_TEXT, ...emptyNodeFields() };
}

/** A fresh empty node; `extra` is laid over the defaults (the editor passes `side`). */
export function createNode(extra: Partial<MapNode> = {}): MapNode {
  return { id: newNodeId(), text: '', ...emptyNodeFields(), tags: [], ...extra };
}
