import { useCallback, useSyncExternalStore } from 'react';

/**
 * What the drawing shows beyond the tree and its layout. Kept outside React
 * state so that a change reaches only the node groups it concerns: a new
 * selection re-renders two groups, not the whole map.
 */
export interface SceneState {
  selectedId: string;
  multiSelection: ReadonlySet<string>;
  dropTargetId: string | null;
  searchHits: ReadonlySet<string>;
  /** Nodes kept visible by focus mode; null when nothing is faded. */
  focusSet: ReadonlySet<string> | null;
  /** A node drag is under way (the canvas shows the grabbing cursor over nodes). */
  dragging: boolean;
  rename: { id: string; draft: string } | null;
  /** The screen is at most 768 px wide: renaming happens in a separate field. */
  narrowScreen: boolean;
}

/** Flags that only toggle classes of a drawn group; the others change what is drawn. */
export const CLASS_FLAGS = 1 | 2 | 4 | 8;

export const NodeFlag = {
  selected: 1,
  multiSelected: 2,
  dropTarget: 4,
  faded: 8,
  searchHit: 16,
  renaming: 32,
} as const;

type Listener = () => void;

const EMPTY: ReadonlySet<string> = new Set();

export const initialScene: SceneState = {
  selectedId: 'root',
  multiSelection: EMPTY,
  dropTargetId: null,
  searchHits: EMPTY,
  focusSet: null,
  dragging: false,
  rename: null,
  narrowScreen: false,
};

function symmetricDifference(a: ReadonlySet<string>, b: ReadonlySet<string>, into: Set<string>): void {
  if (a === b) return;
  for (const id of a) if (!b.has(id)) into.add(id);
  for (const id of b) if (!a.has(id)) into.add(id);
}

export class SceneStore {
  private state: SceneState;
  private readonly nodeListeners = new Map<string, Set<Listener>>();
  private readonly sceneListeners = new Set<Listener>();

  constructor(initial: Partial<SceneState> = {}) {
    this.state = { ...initialScene, ...initial };
  }

  get(): SceneState {
    return this.state;
  }

  /** Replaces members and tells only the node groups whose look changed. */
  set(patch: Partial<SceneState>): void {
    const before = this.state;
    const after = { ...before, ...patch };
    this.state = after;
    const everything = before.focusSet !== after.focusSet || before.narrowScreen !== after.narrowScreen;
    if (everything) {
      for (const listeners of this.nodeListeners.values()) for (const listener of listeners) listener();
      for (const listener of this.sceneListeners) listener();
      return;
    }
    if (before.dragging !== after.dragging) for (const listener of this.sceneListeners) listener();
    const touched = new Set<string>();
    if (before.selectedId !== after.selectedId) touched.add(before.selectedId).add(after.selectedId);
    if (before.dropTargetId !== after.dropTargetId) {
      if (before.dropTargetId) touched.add(before.dropTargetId);
      if (after.dropTargetId) touched.add(after.dropTargetId);
    }
    symmetricDifference(before.multiSelection, after.multiSelection, touched);
    symmetricDifference(before.searchHits, after.searchHits, touched);
    if (before.rename !== after.rename) {
      if (before.rename) touched.add(before.rename.id);
      if (after.rename) touched.add(after.rename.id);
    }
    for (const id of touched) {
      const listeners = this.nodeListeners.get(id);
      if (listeners) for (const listener of listeners) listener();
    }
  }

  flagsOf(id: string): number {
    const s = this.state;
    let flags = 0;
    if (s.selectedId === id) flags |= NodeFlag.selected;
    if (s.multiSelection.has(id)) flags |= NodeFlag.multiSelected;
    if (s.dropTargetId === id) flags |= NodeFlag.dropTarget;
    if (s.focusSet && !s.focusSet.has(id)) flags |= NodeFlag.faded;
    if (s.searchHits.has(id)) flags |= NodeFlag.searchHit;
    if (s.rename?.id === id && !s.narrowScreen) flags |= NodeFlag.renaming;
    return flags;
  }

  subscribeNode(id: string, listener: Listener): () => void {
    let listeners = this.nodeListeners.get(id);
    if (!listeners) {
      listeners = new Set();
      this.nodeListeners.set(id, listeners);
    }
    listeners.add(listener);
    return () => {
      listeners!.delete(listener);
      if (listeners!.size === 0) this.nodeListeners.delete(id);
    };
  }

  /** Listeners to changes that concern the whole drawing (focus mode, dragging). */
  subscribeScene(listener: Listener): () => void {
    this.sceneListeners.add(listener);
    return () => this.sceneListeners.delete(listener);
  }
}

export function useRenameDraft(store: SceneStore, id: string): string {
  const subscribe = useCallback((listener: Listener) => store.subscribeNode(id, listener), [store, id]);
  return useSyncExternalStore(subscribe, () => {
    const rename = store.get().rename;
    return rename?.id === id ? rename.draft : '';
  });
}

export function useFocusSet(store: SceneStore): ReadonlySet<string> | null {
  const subscribe = useCallback((listener: Listener) => store.subscribeScene(listener), [store]);
  return useSyncExternalStore(subscribe, () => store.get().focusSet);
}

export function useDragging(store: SceneStore): boolean {
  const subscribe = useCallback((listener: Listener) => store.subscribeScene(listener), [store]);
  return useSyncExternalStore(subscribe, () => store.get().dragging);
}
