import { useEffect, useState } from 'react';
import { isDesktop } from './platform';
import { createBrowserHistory, Router } from './routing/router';
import { appRoutes } from './routing/routes';
import { useIdleSignOut } from './routing/useIdleSignOut';
import { useAuthStore } from './stores/authStore';
import { useModeStore } from './stores/modeStore';
import { useThemeStore } from './stores/themeStore';
import { useUiPrefsStore } from './stores/uiPrefsStore';
import { applyThemeToDocument } from './theme/applyTheme';

/** The root component: application-wide effects, then the route table. */
export function App() {
  const [desktop] = useState(isDesktop);
  const [routes] = useState(() => appRoutes(desktop));
  const [history] = useState(() => createBrowserHistory());

  const mode = useThemeStore((s) => s.mode);
  const primaryColor = useThemeStore((s) => s.primaryColor);
  const canvasColor = useThemeStore((s) => s.canvasColor);
  const autoLogoutMinutes = useThemeStore((s) => s.autoLogoutMinutes);
  const storageMode = useModeStore((s) => s.mode);
  const setStorageMode = useModeStore((s) => s.setMode);
  const accessToken = useAuthStore((s) => s.accessToken);
  const sessionKeys = useAuthStore((s) => s.sessionKeys);
  const logout = useAuthStore((s) => s.logout);
  const interfaceScale = useUiPrefsStore((s) => s.interfaceScale);

  useEffect(() => {
    applyThemeToDocument({ mode, primaryColor, canvasColor });
  }, [mode, primaryColor, canvasColor]);

  useEffect(() => {
    if (!desktop) return;
    import('./desktop/shellApi')
      .then(({ setWebviewZoom }) => setWebviewZoom(interfaceScale))
      .catch(() => {
        // The window keeps its current zoom.
      });
  }, [desktop, interfaceScale]);

  useEffect(() => {
    // The desktop always talks to the vault service.
    if (desktop && storageMode !== 'server') setStorageMode('server');
  }, [desktop, storageMode, setStorageMode]);

  useIdleSignOut(autoLogoutMinutes, accessToken, sessionKeys, logout);

  return <Router history={history} routes={routes} />;
}
