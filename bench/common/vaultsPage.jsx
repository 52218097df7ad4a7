// The vault list page as the app mounts it, for the bench pages that time it.
import { createRoot } from 'react-dom/client';
import { createMemoryHistory, Router } from '../../frontend_app/app/routing/router';
import { getStorageBackend } from '../../frontend_app/storage/storageBackend';
import { VaultsPage } from '../../frontend_app/workspace/vaults/VaultsPage';

/** Times the bare listing request, then mounts the page; answers the timing, the page's start and its root. */
export async function mountVaultsPage(container) {
  let started = performance.now();
  await getStorageBackend('server').listVaults();
  const listMs = performance.now() - started;
  const root = createRoot(container);
  const history = createMemoryHistory(['/vaults']);
  started = performance.now();
  root.render(<Router history={history} routes={[{ path: '/vaults', element: <VaultsPage /> }]} />);
  return { listMs, started, root };
}
