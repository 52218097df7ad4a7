// An evidence board in the desktop's local storage mode, in the real window: the page's own board
// page runs against the shell's local store, gets a card, autosaves, and after the window is
// loaded again opens the same board from disk. The program starts every session in service mode,
// so the page's board page, stores and local back end are bundled into one script and run in the
// window signed in to a local profile.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchDesktop, waitFor } from '../harness.mjs';
import { appDependency, appModule, bundlePageScript } from '../pageBundle.mjs';
import { pageSteps } from '../pageSteps.mjs';

const START = 'quorrelstead://localhost/index.html';
const BOARD_TITLE = 'Local dossier';
const CARD_TITLE = 'Harbour witness';

// Opens a board page of the local profile in a layer over the whole window.
const pageScript = `
  import { createElement as h } from ${appDependency('react')};
  import { createRoot } from ${appDependency('react-dom/client')};
  import { createMemoryHistory, Router } from ${appModule('app/routing/router/index.ts')};
  import { BoardPage } from ${appModule('workspace/boards/BoardPage.tsx')};
  import { useAuthStore } from ${appModule('app/stores/authStore.ts')};
  import { useModeStore } from ${appModule('app/stores/modeStore.ts')};
  import { getStorageBackend } from ${appModule('storage/storageBackend.ts')};
  import { storeNewBoardVault } from ${appModule('workspace/vaults/newVault.ts')};
  import { fromBase64, generateHybridKeyPairs, randomBytes, toBase64 } from ${appModule('crypto/index.ts')};

  let root = null;

  /** Signs in to the local profile with the given keys (fresh ones when none) and answers them. */
  export function signInLocally(sealedKeys) {
    const keys = sealedKeys
      ? Object.fromEntries(Object.entries(sealedKeys).map(([name, value]) => [name, fromBase64(value)]))
      : (() => {
          const pairs = generateHybridKeyPairs();
          return { masterKey: randomBytes(32), classicalPrivKey: pairs.classical.privateKey, classicalPubKey: pairs.classical.publicKey, pqPrivKey: pairs.pq.secretKey, pqPubKey: pairs.pq.publicKey };
        })();
    useModeStore.getState().setMode('local');
    useAuthStore.getState().setTokens(null, null, 'default');
    useAuthStore.getState().setSessionKeys(keys);
    return Object.fromEntries(Object.entries(keys).map(([name, value]) => [name, toBase64(value)]));
  }

  /** Creates a board the way the vault list does in local mode; answers its id. */
  export function createBoard(title) {
    return storeNewBoardVault(getStorageBackend('local'), useAuthStore.getState().sessionKeys, title, true);
  }

  export function openBoard(id) {
    const host = document.createElement('div');
    host.id = 'local-board';
    host.style.cssText = 'position:fixed;inset:0;z-index:100000;';
    document.body.appendChild(host);
    root = createRoot(host);
    root.render(h(Router, { history: createMemoryHistory(['/boards/' + encodeURIComponent(id)]), routes: [{ path: '/boards/:id', element: h(BoardPage) }] }));
  }
`;


let desktop;
let steps;
let script;
let workDir;
before(async () => {
  workDir = await mkdtemp(path.join(os.tmpdir(), 'qls-board-local-'));
  [desktop, script] = await Promise.all([launchDesktop(), bundlePageScript(workDir, pageScript, 'QlsLocalBoard', { addStyles: true })]);
  steps = pageSteps(desktop);
});
after(async () => {
  await desktop?.cleanUp();
  if (workDir) await rm(workDir, { recursive: true, force: true });
});

/** Loads the bundled page script into the window (again after every load of the page). */
const installScript = () => desktop.evaluate(`${script}\nwindow.QlsLocalBoard = QlsLocalBoard; return true;`);

/** Presses on the board's canvas at a point relative to it, as the mouse does. */
const pointerOnCanvas = (type, x, y) =>
  desktop.evaluate(`
    const canvas = document.querySelector('[data-testid="board-canvas"]');
    const box = canvas.getBoundingClientRect();
    canvas.dispatchEvent(new MouseEvent(${JSON.stringify(type)}, { bubbles: true, button: 0, clientX: box.left + ${x}, clientY: box.top + ${y} }));
    if (${JSON.stringify(type)} === 'mousedown') window.dispatchEvent(new MouseEvent('mouseup', { button: 0 }));`);

const saveLabel = () => desktop.evaluate("return document.querySelector('.board-save')?.textContent ?? '';");
const dialogTitle = () => desktop.evaluate("return document.querySelector('#board-card-title')?.value ?? null;");

test('a local board is created, gets a card, autosaves to disk sealed, and opens the same after the window loads again', async () => {
  await steps.reach('/login', 'the sign-in page', 60_000);
  await installScript();
  const keys = await desktop.evaluate('return QlsLocalBoard.signInLocally(null);');
  const id = await desktop.evaluate(`return await QlsLocalBoard.createBoard(${JSON.stringify(BOARD_TITLE)});`);
  assert.deepEqual(JSON.parse(await desktop.evaluate(`return localStorage.getItem('vault-labels-' + ${JSON.stringify(id)});`)), ['__board__']);
  await desktop.evaluate(`QlsLocalBoard.openBoard(${JSON.stringify(id)}); return true;`);
  await waitFor(() => steps.exists('[data-testid="board-canvas"]'), { what: 'the local board', timeoutMs: 60_000 });
  // A local board names its version by the date it was stored.
  await waitFor(async () => /^v \S/.test(await desktop.evaluate("return document.querySelector('.board-version')?.textContent ?? '';")), {
    what: 'the version label',
  });

  // The first card, at the middle of the fitted canvas, reads the board's name.
  const middle = await desktop.evaluate(
    "const box = document.querySelector('[data-testid=\"board-canvas\"]').getBoundingClientRect(); return { x: box.width / 2, y: box.height / 2 };",
  );
  await pointerOnCanvas('dblclick', middle.x, middle.y);
  await waitFor(async () => (await dialogTitle()) === BOARD_TITLE, { what: 'the first card to read the board name' });
  await desktop.evaluate("document.querySelector('.board-dialog footer .board-btn').click();");

  await steps.press('Card');
  await pointerOnCanvas('mousedown', 100, 100);
  await waitFor(async () => (await dialogTitle()) === 'New card', { what: 'the new card dialog' });
  await steps.fill('#board-card-title', CARD_TITLE);
  await desktop.evaluate("document.querySelector('.board-dialog .board-primary').click();");
  await waitFor(async () => (await saveLabel()) === 'Save', { what: 'the unsaved change' });
  await waitFor(async () => (await saveLabel()) === 'Saved', { what: 'the autosave', timeoutMs: 30_000 }).catch(async (error) => {
    const tooltip = await desktop.evaluate("return document.querySelector('.board-save')?.title ?? '';");
    throw new Error(`${error.message} (the save control says: ${tooltip})`);
  });

  // The shell keeps the board under the local profile's folder, sealed.
  const stored = await readFile(path.join(desktop.home, 'data/com.quorrelstead.desktop/local/default/vaults', `${id}.md`));
  for (const word of [BOARD_TITLE, CARD_TITLE, '__board__', '"cards"']) assert.equal(stored.includes(Buffer.from(word)), false, `${word} stored in the clear`);

  // Nothing of the open page survives a load of the window: the board comes back from disk.
  await desktop.load(START);
  await steps.reach('/login', 'the sign-in page after loading again', 60_000);
  await installScript();
  await desktop.evaluate(`QlsLocalBoard.signInLocally(${JSON.stringify(keys)}); QlsLocalBoard.openBoard(${JSON.stringify(id)}); return true;`);
  await waitFor(() => steps.exists('[data-testid="board-canvas"]'), { what: 'the board opened again', timeoutMs: 60_000 });
  assert.equal(await desktop.evaluate("return document.querySelector('.board-title')?.textContent ?? '';"), BOARD_TITLE);
  // The saved camera is restored, so the card is where it was made.
  await pointerOnCanvas('dblclick', 100, 100);
  await waitFor(async () => (await dialogTitle()) === CARD_TITLE, { what: 'the stored card' });
});
