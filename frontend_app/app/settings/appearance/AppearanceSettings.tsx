import { isDesktop } from '../../platform';
import { useModeStore, useThemeStore } from '../../stores';
import type { SettingsTabProps } from '../settingsTabs';
import { AppearanceTab } from './AppearanceTab';

/** The appearance tab wired to the theme store, as the settings hub shows it. */
export function AppearanceSettings({ cloudAccount }: SettingsTabProps) {
  const theme = useThemeStore();
  const storageMode = useModeStore((state) => state.mode);
  return (
    <AppearanceTab
      mode={theme.mode}
      toggleMode={theme.toggleMode}
      accent={theme.primaryColor}
      setAccent={theme.setPrimaryColor}
      canvasColour={theme.canvasColor}
      setCanvasColour={theme.setCanvasColor}
      autosaveMode={theme.autosaveMode}
      setAutosaveMode={theme.setAutosaveMode}
      // The desktop shell is the installed app already: its install section would stay empty.
      showInstall={storageMode !== 'local' && !isDesktop()}
      showSyncedDefaults={cloudAccount}
    />
  );
}
