// The window "main" as configured, showing the web build from the embedded assets.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchDesktop, waitFor } from '../harness.mjs';

let desktop;
before(async () => { desktop = await launchDesktop(); });
after(async () => { await desktop?.cleanUp(); });

test('window "main" has its title, size, centred place, dark theme and background', async () => {
  const window = await desktop.window();
  assert.equal(window.title, 'Quorrelstead \u2014 Encrypted Mind Maps');
  assert.deepEqual([window.width, window.height], [1280, 860]);
  assert.deepEqual([window.x, window.y], [(window.screen_width - 1280) / 2, (window.screen_height - 860) / 2]);
  assert.equal(window.dark, true);
  assert.deepEqual(window.background, [15, 23, 42, 255]);
  // The page does not rename the window.
  assert.notEqual(await desktop.evaluate('return document.title;'), window.title);
});

test('the page comes from the embedded assets and its scripts have run', async () => {
  const page = await desktop.evaluate(`
    const script = document.querySelector('script[type="module"][src]');
    return { origin: location.protocol + '//' + location.host, script: script && script.src };`);
  assert.equal(page.origin, 'quorrelstead://localhost');
  assert.match(page.script, /^quorrelstead:\/\/localhost\/assets\/.+\.js$/);
  await waitFor(() => desktop.evaluate("return document.getElementById('root')?.childElementCount > 0;"),
    { what: 'the app to render into #root' });
});

test('asset paths resolve like the single-page app expects, with media types', async () => {
  const answers = await desktop.evaluate(`
    const script = document.querySelector('script[type="module"][src]').getAttribute('src');
    const paths = ['/', '/login/', '/vaults/0b6f6c1e-4c1e-4e8e-9a43-2f0c8d0f1a2b', '/assets/missing-abc123.js', script,
                   '/index.html'];
    const index = await (await fetch('/index.html')).text();
    const out = {};
    for (const path of paths) {
      const response = await fetch(path);
      const text = await response.text();
      out[path] = { status: response.status, type: response.headers.get('content-type'), isIndex: text === index };
    }
    return { script, out };`);
  const { script, out } = answers;
  for (const path of ['/', '/login/', '/vaults/0b6f6c1e-4c1e-4e8e-9a43-2f0c8d0f1a2b', '/assets/missing-abc123.js']) {
    assert.deepEqual(out[path], { status: 200, type: 'text/html', isIndex: true }, path);
  }
  assert.deepEqual(out[script], { status: 200, type: 'text/javascript', isIndex: false });
});
