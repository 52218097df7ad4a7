import { createRoot } from 'react-dom/client';
import { PublishedMapPage } from '../publishing/PublishedMapPage';
import { applyPublicTheme, initialPublicTheme } from '../publishing/publicTheme';
import { discardWrittenSignInPage } from './prerender/prerenderedSignIn';
import type { PublicRoute } from './publicRoute';
import { styleSheetsReady } from './styles/styleSheetsReady';

export function mountPublic(route: PublicRoute): void {
  applyPublicTheme(initialPublicTheme());
  const container = document.getElementById('root')!;
  discardWrittenSignInPage(container);
  void styleSheetsReady().then(() => createRoot(container).render(<PublishedMapPage publishId={route.publishId} embed={route.embed} />));
}
