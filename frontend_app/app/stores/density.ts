import { useShallow } from 'zustand/react/shallow';
import { useUiPrefsStore, type DensityPreset } from './uiPrefsStore';

export interface DensitySettings {
  statusBarVisible: boolean;
  toolbarLabels: boolean;
  buttonShortcuts: boolean;
  toolbarMode: 'essentials' | 'full';
}

/** Each override wins when set; otherwise the preset decides. */
export function resolveDensity(
  preset: DensityPreset,
  statusBarOverride: boolean | null,
  toolbarLabelsOverride: boolean | null,
  buttonShortcutsOverride: boolean | null,
): DensitySettings {
  return {
    statusBarVisible: statusBarOverride ?? preset !== 'lean',
    toolbarLabels: toolbarLabelsOverride ?? preset === 'large',
    buttonShortcuts: buttonShortcutsOverride ?? preset === 'large',
    toolbarMode: preset === 'lean' ? 'essentials' : 'full',
  };
}

export function useDensitySettings(): DensitySettings {
  const [preset, statusBar, toolbarLabels, buttonShortcuts] = useUiPrefsStore(
    useShallow((s) => [s.densityPreset, s.statusBarOverride, s.toolbarLabelsOverride, s.buttonShortcutsOverride] as const),
  );
  return resolveDensity(preset, statusBar, toolbarLabels, buttonShortcuts);
}
