// The web frame inside the desktop shell: no service worker, the service storage mode, and the
// web view's zoom following the interface-scale setting.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchDesktop, waitFor } from '../harness.mjs';

const START = 'quorrelstead://localhost/index.html';
let desktop;

before(async () => { desktop = await launchDesktop(); });
after(async () => { await desktop?.cleanUp(); });

test('every start lands on the sign-in page with no service worker and no caches', async () => {
  await waitFor(() => desktop.evaluate("return location.pathname === '/login';"), { what: '/login' });
  await desktop.evaluate(`
    const cache = await caches.open('qls-images');
    await cache.put('https://assets.example/left-behind.png', new Response('x'));
    return true;`);
  await desktop.load(START);
  await waitFor(() => desktop.evaluate("return location.pathname === '/login';"), { what: '/login after a restart' });
  // WebKit can leave a cache-storage call unanswered while the page's own removal is in flight,
  // so each probe gets a short answer time and is simply asked again.
  await waitFor(async () => (await desktop.evaluate('return (await caches.keys()).length;', { timeoutMs: 3000 })) === 0, {
    what: 'the caches to be removed',
  });
  assert.equal(await desktop.evaluate('return (await navigator.serviceWorker.getRegistrations()).length;'), 0);
});

test('a stored storage mode "local" becomes "server" at start', async () => {
  await desktop.evaluate(`localStorage.setItem('quorrelstead-mode', JSON.stringify({ state: { mode: 'local' }, version: 0 }));
    return true;`);
  await desktop.load(START);
  const mode = await waitFor(
    () => desktop.evaluate(`const mode = JSON.parse(localStorage.getItem('quorrelstead-mode')).state.mode;
      return mode === 'server' && location.pathname === '/login' ? mode : null;`),
    { what: 'the storage mode "server"' },
  );
  assert.equal(mode, 'server');
});

test('the page zoom follows the interface scale through the shell', async () => {
  for (const scale of [1.5, 2, 1]) {
    await desktop.evaluate(`localStorage.setItem('quorrelstead-ui', JSON.stringify({ state: { interfaceScale: ${scale} }, version: 0 }));
      return true;`);
    await desktop.load(START);
    const width = await waitFor(
      async () => {
        const w = await desktop.evaluate('return window.innerWidth;');
        return Math.abs(w - 1280 / scale) <= 1 ? w : null;
      },
      { what: `the zoom for scale ${scale}` },
    );
    assert.ok(Math.abs(width - 1280 / scale) <= 1, `scale ${scale}: innerWidth ${width}`);
  }
});
