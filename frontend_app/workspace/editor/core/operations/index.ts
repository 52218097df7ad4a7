export {
  clearMultiSelection,
  selectNode,
  setMultiSelection,
  toggleInMultiSelection,
  toggleRootFold,
} from './selection';
export {
  commit,
  createEditorState,
  markSaved,
  OPEN_ROOT_FOLDS,
  redo,
  selectionSet,
  undo,
} from './editorState';
export type { EditorState, RenameState, RootFolds } from './editorState';
export {
  addCheckbox,
  addUrl,
  autoAlignSubtree,
  commitNotes,
  cycleProgress,
  nextProgress,
  removeCheckbox,
  removeUrl,
  resetAllPositions,
  resetPosition,
  setDates,
  setNodeColour,
  setProgress,
  setTags,
  setVaultLink,
  toggleCheckbox,
  revealNode,
  toggleFold,
  toggleIcon,
} from './nodeOperations';
export {
  cycleSelectionCheckboxes,
  cycleSelectionProgress,
  removeSelection,
  resetSelectionPositions,
  setSelectionColour,
  toggleFoldSelection,
  toggleSelectionIcon,
} from './selectionOperations';
export {
  addChildTo,
  addSiblingAfter,
  endNodeDrag,
  moveAmongSiblings,
  removeNode,
  reparentNode,
} from './structureOperations';
export type { AddResult, LayoutFunction, NodeDragEnd } from './structureOperations';
export {
  cancelRename,
  commitRename,
  removableWhenBlank,
  selectAndRename,
  setRenameDraft,
  startRename,
  typeIntoRename,
} from './renameOperations';
export { duplicateFailureMessage, duplicateSubtree, insertDuplicate, prepareDuplicate } from './duplicateSubtree';
export type { AttachmentCopier, DuplicateHost, PreparedDuplicate } from './duplicateSubtree';
export {
  addFilesToNote,
  attachFilesToNode,
  removeNoteFile,
  removePicture,
  setNodePicture,
  setPictureSize,
  sizedPictureCount,
} from './fileOperations';
