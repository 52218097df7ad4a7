export type {
  MapDocument,
  MapNode,
  MapViewState,
  NodeAttachmentRef,
  NodePicture,
  NodeUrl,
  PicturePreset,
  PictureSizes,
  Point,
  VaultLink,
} from './mapTypes';
export { newNodeId, ROOT_ID } from './nodeIds';
export { createNode, createRootNode, DEFAULT_ROOT_TEXT, emptyNodeFields } from './nodeFactory';
export { normalizeNode } from './normalizeNode';
export { containsNodeId, forEachNode, walkAroundNodes } from './treeWalk';
export type { NodePlace } from './treeWalk';
export { copyThroughJson, stringifyJson } from './deepJson';
export {
  clampPictureSize,
  defaultPictureSizes,
  maxPictureSize,
  minPictureSize,
  readPictureSizes,
  scalePicture,
} from './pictureSizes';
export { clampZoom, DEFAULT_PAN, MAX_ZOOM, MIN_ZOOM, readViewState } from './viewState';
export { appendAttachmentLines, attachmentIdOfLine, isAttachmentLine } from './attachmentLines';
export { isFollowableVaultId, urlDisplayText, urlHref, vaultLinkDisplayText } from './nodeUrl';
export {
  defaultMapDocument,
  MAP_DOCUMENT_VERSION,
  readDocumentIntoEditor,
  readMapDocument,
  snapshotDocument,
} from './mapDocument';
export type { EditorDocumentState } from './mapDocument';
