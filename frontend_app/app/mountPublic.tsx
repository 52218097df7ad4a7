import { createRoot } from 'react-dom/client';
import { PublishedMapPage } from '../publishing/PublishedMapPage';
import { applyPublicTheme, initialPublicTheme } from '../publishing/publicTheme';
import type { PublicRoute } from './publicRoute';

export function mountPublic(route: PublicRoute): void {
  applyPublicTheme(initialPublicTheme());
  createRoot(document.getElementById('root')!).render(<PublishedMapPage publishId={route.publishId} embed={route.embed} />);
}
