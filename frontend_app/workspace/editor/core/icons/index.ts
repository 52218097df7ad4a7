export { iconLookupKey, lookupNodeIcon, nodeIconNames } from './iconRegistry';
export type { NodeIconGlyph } from './iconRegistry';
export type { IconNodeElement } from './iconModule';
export { NodeIcon } from './NodeIcon';
export type { NodeIconProps } from './NodeIcon';
export { nodeIconPaths } from './iconPaths';
