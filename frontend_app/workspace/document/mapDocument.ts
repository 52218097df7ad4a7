import type { MapDocument, MapNode, PictureSizes, Point } from './mapTypes';
import { createRootNode, DEFAULT_ROOT_TEXT } from './nodeFactory';
import { normalizeNode } from './normalizeNode';
import { ROOT_ID } from './nodeIds';
import { readPictureSizes } from './pictureSizes';
import { containsNodeId } from './treeWalk';
import { readViewState } from './viewState';

export const MAP_DOCUMENT_VERSION = 'tree';

/** What an opened blob becomes when it is not a map. */
export function defaultMapDocument(): MapDocument {
  return {
    version: MAP_DOCUMENT_VERSION,
    root: { id: ROOT_ID, text: DEFAULT_ROOT_TEXT, children: [], collapsed: false },
  };
}

/**
 * Reads opened plaintext (parsed JSON). Anything whose `version` is not
 * exactly "tree" is not a map and gives the default document; `isMap` tells
 * the caller so that it never saves the default over the real content.
 */
export function readMapDocument(value: unknown): { document: MapDocument; isMap: boolean } {
  if (typeof value === 'object' && value !== null && (value as { version?: unknown }).version === MAP_DOCUMENT_VERSION) {
    return { document: value as MapDocument, isMap: true };
  }
  return { document: defaultMapDocument(), isMap: false };
}

/** The part of the editor's state that a document carries. */
export interface EditorDocumentState {
  root: MapNode;
  selectedNodeId: string;
  focusAnchorId: string | null;
  focusMode: boolean;
  pan: Point;
  zoom: number;
  imageSizes: PictureSizes;
}

/** A document read into the editor: the root normalised, ids that name no node dropped. */
export function readDocumentIntoEditor(document: Partial<MapDocument> | null | undefined): EditorDocumentState {
  const storedRoot = document?.root;
  const root = normalizeNode(
    typeof storedRoot === 'object' && storedRoot !== null && !Array.isArray(storedRoot) ? storedRoot : createRootNode(),
  );
  const view = (typeof document?.view_state === 'object' && document.view_state !== null ? document.view_state : {}) as Record<
    string,
    unknown
  >;
  const existingId = (id: unknown): string | null =>
    typeof id === 'string' && containsNodeId(root, id) ? id : null;
  const { pan, zoom } = readViewState(view);
  return {
    root,
    selectedNodeId: existingId(view.selected_node_id) ?? ROOT_ID,
    focusAnchorId: existingId(view.focus_anchor_id),
    focusMode: Boolean(view.focus_mode),
    pan,
    zoom,
    imageSizes: readPictureSizes(document?.image_sizes),
  };
}

/**
 * The document as the editor holds it. Editor trees are never changed in
 * place (every edit copies the path it changes), so the snapshot shares the
 * tree instead of copying it; a caller that wants to change it must copy it.
 */
export function snapshotDocument(state: EditorDocumentState): MapDocument {
  return {
    version: MAP_DOCUMENT_VERSION,
    root: state.root,
    view_state: {
      pan_x: Math.round(state.pan.x),
      pan_y: Math.round(state.pan.y),
      zoom: Math.round(state.zoom * 1000) / 1000,
      focus_mode: state.focusMode,
      focus_anchor_id: state.focusAnchorId,
      selected_node_id: state.selectedNodeId,
    },
    image_sizes: { ...state.imageSizes },
  };
}
