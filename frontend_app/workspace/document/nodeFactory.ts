import type { MapNode } from './mapTypes';
import { newNodeId, ROOT_ID } from './nodeIds';

export const DEFAULT_ROOT_TEXT = 'Central Topic';

/** The root of a new map (no `tags`: normalisation adds them). */
export function createRootNode(): MapNode {
  return {
    id: ROOT_ID,
    text: DEFAULT_ROOT_TEXT,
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

/** A fresh empty node; `extra` is laid over the defaults (the editor passes `side`). */
export function createNode(extra: Partial<MapNode> = {}): MapNode {
  return {
    id: newNodeId(),
    text: '',
    children: [],
    collapsed: false,
    notes: '',
    color: null,
    icons: [],
    checked: null,
    progress: null,
    startDate: null,
    endDate: null,
    urls: [],
    tags: [],
    ...extra,
  };
}
