// Page side of the editor-page bench, through the modules the app ships: a signed-in account,
// saves of a 10,000-node map to the service, and the vault list's first render of 1,000 vaults.
import { randomBytes } from '../../frontend_app/crypto/encoding';
import { mindmapsApi } from '../../frontend_app/storage/mindmapsApi';
import { getStorageBackend } from '../../frontend_app/storage/storageBackend';
import { sealAndStoreVault } from '../../frontend_app/workspace/editor/page/vaultSession';
import { storeNewMapVault } from '../../frontend_app/workspace/vaults/newVault';
import { seedVaults, signInBenchAccount } from '../common/seedVaults';
import { mountVaultsPage } from '../common/vaultsPage';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function bigMap(nodes) {
  const root = { id: 'root', text: 'Bench map', children: [] };
  let made = 1;
  for (let branch = 0; made < nodes; branch++) {
    const child = { id: `b${branch}`, text: `Branch ${branch}`, notes: 'a short note', children: [] };
    root.children.push(child);
    made++;
    for (let leaf = 0; leaf < 99 && made < nodes; leaf++, made++) {
      child.children.push({ id: `b${branch}l${leaf}`, text: `Leaf ${branch}.${leaf} with some words`, children: [] });
    }
  }
  return { version: 'tree', root, view_state: { pan_x: 0, pan_y: 0, zoom: 1 } };
}

/** Seal + record + blob + read-back of a 10,000-node map, against a bare upload of as many bytes. */
async function saveBench(runs) {
  const keys = await signInBenchAccount();
  const store = getStorageBackend('server');
  const document = bigMap(10_000);
  const id = await storeNewMapVault(store, keys, 'Bench', document);
  const saveMs = [];
  const uploadMs = [];
  let bytes = 0;
  await sealAndStoreVault(store, id, keys, document, 'Bench');
  for (let i = 0; i < runs; i++) {
    let started = performance.now();
    await sealAndStoreVault(store, id, keys, document, 'Bench');
    saveMs.push(performance.now() - started);
    const blob = await mindmapsApi.downloadBlob(id);
    bytes = blob.length;
    const same = randomBytes(bytes);
    started = performance.now();
    await mindmapsApi.uploadBlob(id, same);
    uploadMs.push(performance.now() - started);
  }
  return { saveMs: median(saveMs), uploadMs: median(uploadMs), bytes };
}

/** Mount to 1,000 drawn rows, against the bare listing request the page makes first. */
async function listBench(count) {
  const container = document.getElementById('root');
  const { listMs, started, root } = await mountVaultsPage(container);
  // First render: the first frame that shows rows; then the frame that shows every row.
  let firstRowsMs = null;
  await new Promise((resolve) => {
    const check = () => {
      const drawn = container.querySelectorAll('[data-vault-id]').length;
      if (drawn > 0 && firstRowsMs === null) firstRowsMs = performance.now() - started;
      if (drawn >= count) resolve();
      else requestAnimationFrame(check);
    };
    check();
  });
  const allRowsMs = performance.now() - started;
  root.unmount();
  return { listMs, firstRowsMs, allRowsMs };
}

window.editorPageBench = { saveBench, seedVaults: (count) => seedVaults(count, bigMap(3)), listBench };
window.editorPageBenchReady = true;
