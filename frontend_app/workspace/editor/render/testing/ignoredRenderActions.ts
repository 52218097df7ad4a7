import type { MapRenderActions } from '../index';

const ignore = () => {};

/** Render actions for drawings nobody interacts with: browser harnesses and benchmarks. */
export const ignoredRenderActions: MapRenderActions = {
  onToggleCheckbox: ignore,
  onCycleProgress: ignore,
  onToggleFold: ignore,
  onToggleRootFold: ignore,
  onOpenPicture: ignore,
  onOpenVaultLink: ignore,
  onRenameDraftChange: ignore,
  onCommitRename: ignore,
  onCancelRename: ignore,
};
