export { copyNodeOwn, locateNode, mapSubtree, parentOf, replaceAtPath, targetOf } from './treePaths';
export type { NodePath } from './treePaths';
export {
  cloneTree,
  countDescendantCheckboxes,
  findNode,
  flattenAll,
  flattenVisible,
  isInSubtree,
} from './treeQueries';
export type { FoundNode, VisibleEntry } from './treeQueries';
export {
  addChildNode,
  addSiblingNode,
  deleteNode,
  hasFreePosition,
  moveNodeAmongSiblings,
  mutateNode,
  withoutFreePosition,
} from './treeEdits';
export type { AddedNode, RootSide } from './treeEdits';
export { appendToList, cycleNext, nextCheckState, removeAt, toggleInList } from './listHelpers';
export { placeNewNode } from './placeNewNode';
