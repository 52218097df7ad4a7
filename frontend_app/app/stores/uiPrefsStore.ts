import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import {
  isBoolean,
  isBooleanOrNull,
  isTextList,
  oneOf,
  persistedRecord,
  type FieldCheck,
} from './persistedRecord';
import { THEME_STORAGE_KEY } from './themeStore';

export type KeyboardLayout = 'freemind' | 'mac';
export type DensityPreset = 'lean' | 'standard' | 'large';
export type TrayPosition = 'top' | 'bottom' | 'left' | 'right';
/** Where a dragged editor panel was left, in pixels from the top left of the area it floats in. */
export interface PanelPosition {
  x: number;
  y: number;
}

export const interfaceScaleSteps = [1, 1.25, 1.5, 1.75, 2] as const;
export type InterfaceScale = (typeof interfaceScaleSteps)[number];

export interface UiPrefsState {
  keyboardLayout: KeyboardLayout | null;
  densityPreset: DensityPreset;
  statusBarOverride: boolean | null;
  toolbarLabelsOverride: boolean | null;
  buttonShortcutsOverride: boolean | null;
  colourTrayEnabled: boolean;
  colourTrayPosition: TrayPosition;
  iconTrayEnabled: boolean;
  iconTrayPosition: TrayPosition;
  colourFavourites: string[];
  iconFavourites: string[];
  shortcutsPinned: boolean;
  shortcutsPos: PanelPosition | null;
  labelsPinned: boolean;
  labelsPos: PanelPosition | null;
  interfaceScale: InterfaceScale;
  setKeyboardLayout: (layout: KeyboardLayout | null) => void;
  setDensityPreset: (preset: DensityPreset) => void;
  setStatusBarOverride: (value: boolean | null) => void;
  setToolbarLabelsOverride: (value: boolean | null) => void;
  setButtonShortcutsOverride: (value: boolean | null) => void;
  setColourTray: (enabled: boolean, position?: TrayPosition) => void;
  setIconTray: (enabled: boolean, position?: TrayPosition) => void;
  toggleColourFavourite: (colour: string) => void;
  toggleIconFavourite: (iconName: string) => void;
  setShortcutsPinned: (pinned: boolean) => void;
  setShortcutsPos: (pos: PanelPosition | null) => void;
  setLabelsPinned: (pinned: boolean) => void;
  setLabelsPos: (pos: PanelPosition | null) => void;
  setInterfaceScale: (scale: InterfaceScale) => void;
}

export const UI_PREFS_STORAGE_KEY = 'quorrelstead-ui';

const trayPosition = oneOf('top', 'bottom', 'left', 'right');
const isPanelPositionOrNull: FieldCheck = (v) =>
  v === null ||
  (typeof v === 'object' &&
    Number.isFinite((v as PanelPosition).x) &&
    Number.isFinite((v as PanelPosition).y));

function toggled(list: string[], value: string): string[] {
  return list.includes(value) ? list.filter((item) => item !== value) : [...list, value];
}

export const useUiPrefsStore = create<UiPrefsState>()(
  persist(
    (set) => ({
      keyboardLayout: null,
      densityPreset: 'standard',
      statusBarOverride: null,
      toolbarLabelsOverride: null,
      buttonShortcutsOverride: null,
      colourTrayEnabled: false,
      colourTrayPosition: 'right',
      iconTrayEnabled: false,
      iconTrayPosition: 'left',
      colourFavourites: [],
      iconFavourites: [],
      shortcutsPinned: false,
      shortcutsPos: null,
      labelsPinned: false,
      labelsPos: null,
      interfaceScale: 1,
      setKeyboardLayout: (keyboardLayout) => set({ keyboardLayout }),
      setDensityPreset: (densityPreset) =>
        set((s) => {
          // A tray the user already switched on is left alone; otherwise the preset picks the trays.
          if (s.colourTrayEnabled || s.iconTrayEnabled) return { densityPreset };
          const large = densityPreset === 'large';
          return large
            ? {
                densityPreset,
                colourTrayEnabled: true,
                colourTrayPosition: 'right',
                iconTrayEnabled: true,
                iconTrayPosition: 'left',
              }
            : { densityPreset, colourTrayEnabled: false, iconTrayEnabled: false };
        }),
      setStatusBarOverride: (statusBarOverride) => set({ statusBarOverride }),
      setToolbarLabelsOverride: (toolbarLabelsOverride) => set({ toolbarLabelsOverride }),
      setButtonShortcutsOverride: (buttonShortcutsOverride) => set({ buttonShortcutsOverride }),
      setColourTray: (enabled, position) =>
        set(position ? { colourTrayEnabled: enabled, colourTrayPosition: position } : { colourTrayEnabled: enabled }),
      setIconTray: (enabled, position) =>
        set(position ? { iconTrayEnabled: enabled, iconTrayPosition: position } : { iconTrayEnabled: enabled }),
      toggleColourFavourite: (colour) => set((s) => ({ colourFavourites: toggled(s.colourFavourites, colour) })),
      toggleIconFavourite: (iconName) => set((s) => ({ iconFavourites: toggled(s.iconFavourites, iconName) })),
      setShortcutsPinned: (shortcutsPinned) => set({ shortcutsPinned }),
      setShortcutsPos: (shortcutsPos) => set({ shortcutsPos }),
      setLabelsPinned: (labelsPinned) => set({ labelsPinned }),
      setLabelsPos: (labelsPos) => set({ labelsPos }),
      setInterfaceScale: (interfaceScale) => set({ interfaceScale }),
    }),
    persistedRecord<UiPrefsState>(UI_PREFS_STORAGE_KEY, {
      keyboardLayout: oneOf(null, 'freemind', 'mac'),
      densityPreset: oneOf('lean', 'standard', 'large'),
      statusBarOverride: isBooleanOrNull,
      toolbarLabelsOverride: isBooleanOrNull,
      buttonShortcutsOverride: isBooleanOrNull,
      colourTrayEnabled: isBoolean,
      colourTrayPosition: trayPosition,
      iconTrayEnabled: isBoolean,
      iconTrayPosition: trayPosition,
      colourFavourites: isTextList,
      iconFavourites: isTextList,
      shortcutsPinned: isBoolean,
      shortcutsPos: isPanelPositionOrNull,
      labelsPinned: isBoolean,
      labelsPos: isPanelPositionOrNull,
      interfaceScale: oneOf(...interfaceScaleSteps),
    }),
  ),
);

/**
 * Older builds kept a "labelled" toolbar style in the theme record; carry it over once into the
 * toolbar-labels override while that override is still unset.
 */
export function migrateToolbarStyle(): void {
  try {
    if (useUiPrefsStore.getState().toolbarLabelsOverride !== null) return;
    const raw = localStorage.getItem(THEME_STORAGE_KEY);
    if (raw === null) return;
    const record = JSON.parse(raw) as { state?: { toolbarStyle?: unknown } } | null;
    if (record?.state?.toolbarStyle === 'labelled') useUiPrefsStore.getState().setToolbarLabelsOverride(true);
  } catch {
    // An unreadable record simply means there is nothing to migrate.
  }
}

if (useUiPrefsStore.persist.hasHydrated()) migrateToolbarStyle();
else useUiPrefsStore.persist.onFinishHydration(() => migrateToolbarStyle());
