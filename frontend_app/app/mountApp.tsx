import { createRoot } from 'react-dom/client';
import { App } from './App';
import { isDesktop } from './platform';
import { installPreloadRecovery } from './preloadRecovery';
import { registerServiceWorker } from './serviceWorker/registerServiceWorker';
import { removeServiceWorkers } from './serviceWorker/removeServiceWorkers';
import { applyStoredThemeBeforePaint } from './theme/applyStoredTheme';

export function mountApp(): void {
  if (isDesktop()) removeServiceWorkers();
  else registerServiceWorker();
  installPreloadRecovery();
  applyStoredThemeBeforePaint();
  createRoot(document.getElementById('root')!).render(<App />);
}
