export { useAuthStore, AUTH_STORAGE_KEY, type AuthState, type SessionKeys } from './authStore';
export { useModeStore, MODE_STORAGE_KEY, type ModeState, type StorageMode } from './modeStore';
export {
  useThemeStore,
  THEME_STORAGE_KEY,
  LEGACY_THEME_STORAGE_KEY,
  type ThemeState,
  type ThemeMode,
  type AutosaveMode,
  type ToolbarStyle,
} from './themeStore';
export {
  useUiPrefsStore,
  UI_PREFS_STORAGE_KEY,
  interfaceScaleSteps,
  migrateToolbarStyle,
  type UiPrefsState,
  type KeyboardLayout,
  type DensityPreset,
  type TrayPosition,
  type PanelPosition,
  type InterfaceScale,
} from './uiPrefsStore';
export { computeCanvasColourVars, applyCanvasColourVars, canvasColourVarNames, type CanvasColourVars } from './canvasColours';
export { darkenHex } from './colours';
export { resolveDensity, useDensitySettings, type DensitySettings } from './density';
export { useKeyboardLayout, effectiveKeyboardLayout } from './keyboardLayout';
export { isMac } from './platformMac';
