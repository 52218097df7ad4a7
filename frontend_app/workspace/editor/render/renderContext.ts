import { createContext, useContext } from 'react';
import type { SceneStore } from './sceneStore';

/** What the node drawings report; the editor applies it (tree operations, navigation). */
export interface MapRenderActions {
  onToggleCheckbox(id: string): void;
  onCycleProgress(id: string): void;
  onToggleFold(id: string): void;
  onToggleRootFold(side: 'left' | 'right'): void;
  /** A click on a node's picture: the editor selects the node and opens the full-size picture. */
  onOpenPicture(id: string): void;
  /** Only ids of the form a vault id may take reach this. */
  onOpenVaultLink(vaultId: string): void;
  onRenameDraftChange(draft: string): void;
  onCommitRename(): void;
  onCancelRename(): void;
}

export interface MapRenderContextValue {
  scene: SceneStore;
  actions: MapRenderActions;
  /** Colour of a label of the account's label library, when it has one. */
  labelColour(name: string): string | undefined;
  /** A high-resolution address for the node's picture at this display size, when there is one. */
  pictureAddress(nodeId: string, width: number, height: number): string | undefined;
}

export const MapRenderContext = createContext<MapRenderContextValue | null>(null);

export function useMapRenderContext(): MapRenderContextValue {
  const value = useContext(MapRenderContext);
  if (!value) throw new Error('Map drawings need a MapCanvas around them');
  return value;
}

/** Stops a press or click on a control from starting a canvas gesture. */
export const stopCanvasGesture = {
  onPointerDown: (event: { stopPropagation(): void }) => event.stopPropagation(),
  onMouseDown: (event: { stopPropagation(): void }) => event.stopPropagation(),
};
