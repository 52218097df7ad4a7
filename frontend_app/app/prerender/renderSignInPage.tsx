import { Writable } from 'node:stream';
import { renderToPipeableStream } from 'react-dom/server';
import { createMemoryHistory, Router } from '../routing/router';
import { appRoutes } from '../routing/routes';
import { PRERENDERED_PATH } from './prerenderedSignIn';

/**
 * The sign-in page as the browser's first render draws it (dark theme, empty fields), for the HTML
 * the build writes. The tree matches what `App` renders at that address, so the page can hydrate it.
 */
export function renderSignInPage(): Promise<string> {
  return new Promise((resolve, reject) => {
    let html = '';
    const sink = new Writable({
      write(chunk: Buffer, _encoding, done) {
        html += chunk.toString();
        done();
      },
    });
    sink.on('finish', () => resolve(html));
    // Written only once the lazily loaded page has resolved, so no loading fallback is kept.
    const stream = renderToPipeableStream(<Router history={createMemoryHistory([PRERENDERED_PATH])} routes={appRoutes(false)} />, {
      onAllReady: () => stream.pipe(sink),
      onShellError: reject,
      onError: reject,
    });
  });
}
