import { createRoot, hydrateRoot } from 'react-dom/client';
import { App } from './App';
import { isDesktop } from './platform';
import { takeWrittenSignInPage } from './prerender/prerenderedSignIn';
import { installPreloadRecovery } from './preloadRecovery';
import { registerServiceWorker } from './serviceWorker/registerServiceWorker';
import { removeServiceWorkers } from './serviceWorker/removeServiceWorkers';
import { styleSheetsReady } from './styles/styleSheetsReady';
import { applyStoredThemeBeforePaint } from './theme/applyStoredTheme';

export function mountApp(): void {
  if (isDesktop()) removeServiceWorkers();
  else registerServiceWorker();
  installPreloadRecovery();
  applyStoredThemeBeforePaint();
  const container = document.getElementById('root')!;
  // The built HTML carries the sign-in page, already painted: it comes alive in place.
  if (takeWrittenSignInPage(container)) hydrateRoot(container, <App />);
  else void styleSheetsReady().then(() => createRoot(container).render(<App />));
}
