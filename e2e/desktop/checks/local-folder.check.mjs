// The local storage folder panel, which only the desktop's local storage mode shows, in the real
// window: its path field can be seen in both themes. The program starts every session in service
// mode, so the page's vault list, stores and local back end are bundled into one script and run in
// the window signed in to a local profile.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchDesktop, waitFor } from '../harness.mjs';
import { appDependency, appModule, bundlePageScript } from '../pageBundle.mjs';
import { pageSteps } from '../pageSteps.mjs';
import { windowPixels } from '../windowPixels.mjs';

const START = 'quorrelstead://localhost/index.html';
const FIELD = 'input[placeholder="/path/to/quorrelstead-local"]';

// Opens the local profile's vault list in a layer over the whole window.
const pageScript = `
  import { createElement as h } from ${appDependency('react')};
  import { createRoot } from ${appDependency('react-dom/client')};
  import { createMemoryHistory, Router } from ${appModule('app/routing/router/index.ts')};
  import { VaultsPage } from ${appModule('workspace/vaults/VaultsPage.tsx')};
  import { useAuthStore } from ${appModule('app/stores/authStore.ts')};
  import { useModeStore } from ${appModule('app/stores/modeStore.ts')};
  import { generateHybridKeyPairs, randomBytes } from ${appModule('crypto/index.ts')};

  export function openLocalVaultList() {
    const pairs = generateHybridKeyPairs();
    useModeStore.getState().setMode('local');
    useAuthStore.getState().setTokens(null, null, 'default');
    useAuthStore.getState().setSessionKeys({ masterKey: randomBytes(32), classicalPrivKey: pairs.classical.privateKey, classicalPubKey: pairs.classical.publicKey, pqPrivKey: pairs.pq.secretKey, pqPubKey: pairs.pq.publicKey });
    // The application's own page underneath is hidden, so nothing of it can pass for the panel.
    document.getElementById('root').style.visibility = 'hidden';
    const host = document.createElement('div');
    host.style.cssText = 'position:fixed;inset:0;z-index:100000;overflow:auto;background:var(--surface);';
    document.body.appendChild(host);
    createRoot(host).render(h(Router, { history: createMemoryHistory(['/vaults']), routes: [{ path: '/vaults', element: h(VaultsPage) }] }));
  }
`;


let desktop;
let steps;
let script;
let workDir;
before(async () => {
  workDir = await mkdtemp(path.join(os.tmpdir(), 'qls-local-folder-'));
  [desktop, script] = await Promise.all([launchDesktop(), bundlePageScript(workDir, pageScript, 'QlsLocalList')]);
  steps = pageSteps(desktop);
});
after(async () => {
  await desktop?.cleanUp();
  if (workDir) await rm(workDir, { recursive: true, force: true });
});

const mainWindow = () =>
  new Promise((resolve, reject) => {
    execFile('xdotool', ['search', '--onlyvisible', '--class', 'quorrelstead'], { env: { ...process.env, DISPLAY: desktop.display } },
      (error, stdout) => (error ? reject(error) : resolve(stdout.split('\n').find(Boolean))));
  });

const differs = (a, b, by = 8) => a.some((channel, i) => Math.abs(channel - b[i]) >= by);

for (const theme of ['dark', 'light']) {
  test(`in the ${theme} theme the folder field stands out from its panel`, async () => {
    await desktop.evaluate(`localStorage.setItem('quorrelstead-theme', ${JSON.stringify(JSON.stringify({ state: { mode: theme }, version: 0 }))}); return true;`);
    await desktop.load(START);
    await steps.reach('/login', 'the sign-in page', 60_000);
    await desktop.evaluate(`${script}\nQlsLocalList.openLocalVaultList(); return true;`);
    await waitFor(() => desktop.evaluate(`return document.querySelector(${JSON.stringify(FIELD)})?.value.startsWith('/') ?? false;`), {
      what: 'the active folder in the field',
      timeoutMs: 30_000,
    });
    assert.equal(await desktop.evaluate(`return document.documentElement.classList.contains('light');`), theme === 'light');
    // What is drawn at the middle of the field's top edge, against the panel a few pixels above it,
    // read once the window shows the panel there, the same twice: the page paints a little after it settles.
    const { box, panelColour } = await desktop.evaluate(`
      const r = document.querySelector(${JSON.stringify(FIELD)}).getBoundingClientRect();
      const colour = getComputedStyle(document.querySelector('section[aria-label="Local storage folder"]')).backgroundColor;
      return { box: { left: r.left, top: r.top, width: r.width }, panelColour: colour.match(/\\d+/g).slice(0, 3).map(Number) };`);
    const x = Math.round(box.left + box.width / 2);
    const rows = [Math.floor(box.top) - 4, Math.floor(box.top), Math.ceil(box.top)];
    const around = (frame) => JSON.stringify(rows.map((y) => frame.pixels[y * frame.width + x]));
    let last = null;
    const shown = await waitFor(async () => {
      const frame = await windowPixels(desktop.display, await mainWindow());
      const painted = !differs(frame.pixels[rows[0] * frame.width + x], panelColour, 3);
      const settled = painted && last !== null && around(last) === around(frame);
      last = frame;
      return settled && frame;
    }, { what: 'the window to show the panel', intervalMs: 250 });
    const at = (x, y) => shown.pixels[y * shown.width + x];
    const panel = at(x, Math.floor(box.top) - 4);
    const edge = [Math.floor(box.top), Math.ceil(box.top)].map((y) => at(x, y));
    assert.ok(edge.some((pixel) => differs(pixel, panel)), `the field's edge ${JSON.stringify(edge)} is the panel's ${JSON.stringify(panel)} (field at ${JSON.stringify(box)})`);
  });
}
