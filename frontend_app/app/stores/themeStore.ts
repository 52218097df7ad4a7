import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { isText, isTextOrNull, oneOf, persistedRecord, type FieldCheck } from './persistedRecord';

export type ThemeMode = 'dark' | 'light';
export type AutosaveMode = 'change' | '30s' | '5m' | 'never';
export type ToolbarStyle = 'compact' | 'labelled';

export interface ThemeState {
  mode: ThemeMode;
  primaryColor: string;
  canvasColor: string | null;
  autoLogoutMinutes: number | null;
  autosaveMode: AutosaveMode;
  toolbarStyle: ToolbarStyle;
  setMode: (mode: ThemeMode) => void;
  setPrimaryColor: (color: string) => void;
  setCanvasColor: (color: string | null) => void;
  setAutoLogoutMinutes: (minutes: number | null) => void;
  setAutosaveMode: (mode: AutosaveMode) => void;
  setToolbarStyle: (style: ToolbarStyle) => void;
  toggleMode: () => void;
}

export const THEME_STORAGE_KEY = 'quorrelstead-theme';
/** The accent colour until the user picks another. */
export const DEFAULT_PRIMARY_COLOR = '#6366f1';
/** Key under which older builds kept the theme record; read only before first paint. */
export const LEGACY_THEME_STORAGE_KEY = 'quill-moss-theme';

const isMinutesOrNull: FieldCheck = (v) => v === null || (Number.isInteger(v) && (v as number) >= 0 && (v as number) <= 1440);

export const useThemeStore = create<ThemeState>()(
  persist(
    (set) => ({
      mode: 'dark',
      primaryColor: DEFAULT_PRIMARY_COLOR,
      canvasColor: null,
      autoLogoutMinutes: null,
      autosaveMode: 'change',
      toolbarStyle: 'compact',
      setMode: (mode) => set({ mode }),
      setPrimaryColor: (primaryColor) => set({ primaryColor }),
      setCanvasColor: (canvasColor) => set({ canvasColor }),
      setAutoLogoutMinutes: (autoLogoutMinutes) => set({ autoLogoutMinutes }),
      setAutosaveMode: (autosaveMode) => set({ autosaveMode }),
      setToolbarStyle: (toolbarStyle) => set({ toolbarStyle }),
      toggleMode: () => set((s) => ({ mode: s.mode === 'dark' ? 'light' : 'dark' })),
    }),
    persistedRecord<ThemeState>(THEME_STORAGE_KEY, {
      mode: isText,
      primaryColor: isText,
      canvasColor: isTextOrNull,
      autoLogoutMinutes: isMinutesOrNull,
      autosaveMode: oneOf('change', '30s', '5m', 'never'),
      toolbarStyle: isText,
    }),
  ),
);
