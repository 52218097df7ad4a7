// Page side of the vault cards bench, through the modules the app ships.
import { useAuthStore } from '../../frontend_app/app/stores/authStore';
import { createDekEnvelope, encryptAttachment, encryptTree } from '../../frontend_app/crypto';
import { sealAndUploadFile } from '../../frontend_app/workspace/files/sealedUpload';
import { previewAttachmentMeta, vaultPreviewName } from '../../frontend_app/workspace/previews/previewAttachment';
import { renderVaultPreviewImage } from '../../frontend_app/workspace/previews/previewRaster';
import { seedVaults, signInBenchAccount } from '../common/seedVaults';
import { mountVaultsPage } from '../common/vaultsPage';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, share) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * share))];

function bigMap(nodes) {
  const root = { id: 'root', text: 'Bench map', children: [] };
  let made = 1;
  for (let branch = 0; made < nodes; branch++) {
    const child = { id: `b${branch}`, text: `Branch ${branch}`, notes: 'a short note', tags: ['bench'], children: [] };
    root.children.push(child);
    made++;
    for (let leaf = 0; leaf < 99 && made < nodes; leaf++, made++) {
      child.children.push({ id: `b${branch}l${leaf}`, text: `Leaf ${branch}.${leaf} with some words`, icons: leaf % 10 === 0 ? ['star'] : [], children: [] });
    }
  }
  return { version: 'tree', root };
}

/** Render, rasterise and seal of one theme's picture, against sealing the same map as a save does. */
async function previewBench(runs) {
  const keys = await signInBenchAccount();
  const document = bigMap(10_000);
  const previewMs = [];
  const sealMs = [];
  for (let i = 0; i <= runs; i++) {
    let started = performance.now();
    const picture = await renderVaultPreviewImage(document, 'dark');
    await encryptAttachment(picture.bytes, keys.masterKey);
    const preview = performance.now() - started;
    const envelope = await createDekEnvelope(keys.classicalPubKey, keys.pqPubKey);
    started = performance.now();
    await encryptTree(document, envelope.dek);
    // The first run warms the fonts and the measuring cache up; it is not counted.
    if (i > 0) {
      previewMs.push(preview);
      sealMs.push(performance.now() - started);
    }
  }
  return { previewMs: median(previewMs), sealMs: median(sealMs) };
}

/** `count` vaults, each with a sealed dark preview picture. */
async function seedVaultsWithPictures(count) {
  const keys = useAuthStore.getState().sessionKeys;
  const picture = await renderVaultPreviewImage(bigMap(40), 'dark');
  const extraMeta = previewAttachmentMeta('dark', picture.stats);
  await seedVaults(count, bigMap(40), (vaultId) =>
    sealAndUploadFile({ vaultId, bytes: picture.bytes, name: vaultPreviewName('dark'), contentType: picture.contentType, extraMeta }, keys.masterKey),
  );
}

/** Scrolls the window down a step per frame and times each frame's own work (script, style and layout). */
function scrollFrames(frames) {
  return new Promise((resolve) => {
    const work = [];
    const step = () => {
      const started = performance.now();
      window.scrollBy(0, 120);
      document.body.getBoundingClientRect();
      // Work that the scroll sets off in the same frame (observers, commits) runs before the next task.
      setTimeout(() => {
        work.push(performance.now() - started);
        if (work.length >= frames) resolve({ p95: percentile(work, 0.95), worst: Math.max(...work), frames: work.length });
        else requestAnimationFrame(step);
      }, 0);
    };
    requestAnimationFrame(step);
  });
}

async function listBench(count) {
  const container = document.getElementById('root');
  const { listMs, started, root } = await mountVaultsPage(container);
  const firstCardsMs = await new Promise((resolve) => {
    const check = () => (container.querySelector('.vault-card') ? resolve(performance.now() - started) : requestAnimationFrame(check));
    check();
  });
  // Scrolling while the cards fill in and their pictures arrive, then once all are in.
  await new Promise((resolve) => setTimeout(resolve, 200));
  const loading = await scrollFrames(120);
  window.scrollTo(0, 0);
  await new Promise((resolve) => {
    const check = () => (container.querySelectorAll('.vault-card img').length >= count ? resolve() : setTimeout(check, 100));
    check();
  });
  const settledMs = performance.now() - started;
  const scroll = await scrollFrames(240);
  const picturesShown = container.querySelectorAll('.vault-card img').length;
  root.unmount();
  window.scrollTo(0, 0);

  // Yardstick: the same scroll over as many plain boxes of a card's height.
  const plain = document.createElement('div');
  for (let i = 0; i < count; i++) {
    const box = document.createElement('div');
    box.style.cssText = 'height: 560px; margin: 8px; border: 1px solid #334155; border-radius: 12px';
    box.textContent = `Vault ${i}`;
    plain.appendChild(box);
  }
  document.body.appendChild(plain);
  const plainFrames = await scrollFrames(240);
  plain.remove();
  return { listMs, firstCardsMs, settledMs, picturesShown, loading, scroll, plain: plainFrames };
}

window.vaultCardsBench = { previewBench, seedVaults: seedVaultsWithPictures, listBench };
window.vaultCardsBenchReady = true;
