// Page side of the vault cards bench, through the modules and the style sheet the app ships.
import '../../frontend_app/app/styles/index.css';
import { useAuthStore } from '../../frontend_app/app/stores/authStore';
import { createDekEnvelope, encryptAttachment, encryptTree } from '../../frontend_app/crypto';
import { sealAndUploadFile } from '../../frontend_app/workspace/files/sealedUpload';
import { previewAttachmentMeta, vaultPreviewName } from '../../frontend_app/workspace/previews/previewAttachment';
import { paintPreviewScene } from '../../frontend_app/workspace/previews/previewCanvas';
import { PREVIEW_HEIGHT, PREVIEW_WIDTH, renderVaultPreviewImage } from '../../frontend_app/workspace/previews/previewRaster';
import { buildPreviewScene } from '../../frontend_app/workspace/previews/previewScene';
import { seedVaults, signInBenchAccount } from '../common/seedVaults';
import { mountVaultsPage } from '../common/vaultsPage';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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

/** Where a preview's time goes: laying the map out into a scene, painting it, encoding the picture. */
async function previewSteps(runs) {
  const document = bigMap(10_000);
  const steps = { sceneMs: [], paintMs: [], encodeMs: [] };
  for (let i = 0; i <= runs; i++) {
    let started = performance.now();
    const scene = buildPreviewScene(document, 'dark', PREVIEW_WIDTH, PREVIEW_HEIGHT);
    const sceneMs = performance.now() - started;
    started = performance.now();
    const canvas = window.document.createElement('canvas');
    canvas.width = PREVIEW_WIDTH;
    canvas.height = PREVIEW_HEIGHT;
    paintPreviewScene(canvas.getContext('2d'), scene, new Map());
    canvas.getContext('2d').getImageData(0, 0, 1, 1);
    const paintMs = performance.now() - started;
    started = performance.now();
    await new Promise((resolve) => canvas.toBlob(resolve, 'image/webp', 0.72));
    if (i > 0) {
      steps.sceneMs.push(sceneMs);
      steps.paintMs.push(paintMs);
      steps.encodeMs.push(performance.now() - started);
    }
  }
  return Object.fromEntries(Object.entries(steps).map(([name, values]) => [name, median(values)]));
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

/** Records the time between animation frames from now until `stopFrames`: one over 20 ms missed a 60 Hz refresh. */
let frameLog = null;
function startFrames() {
  const log = { deltas: [], last: 0, running: true };
  const tick = (now) => {
    if (!log.running) return;
    if (log.last) log.deltas.push(now - log.last);
    log.last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  frameLog = log;
}
function stopFrames() {
  frameLog.running = false;
  const { deltas } = frameLog;
  return { frames: deltas.length, missed: deltas.filter((delta) => delta > 20).length };
}

let mounted = null;
const pictures = () => mounted.container.querySelectorAll('[data-vault-id] img').length;

/** Mounts the vault list in the given view; answers the bare listing's time and the time to the first cards. */
async function mountList(view) {
  localStorage.setItem('qls-lobby-view', view);
  window.scrollTo(0, 0);
  const container = document.getElementById('root');
  const { listMs, started, root } = await mountVaultsPage(container);
  mounted = { container, root };
  const firstCardsMs = await new Promise((resolve) => {
    const check = () => (container.querySelector('[data-vault-id]') ? resolve(performance.now() - started) : requestAnimationFrame(check));
    check();
  });
  // The first screen's pictures, before scrolling starts.
  await new Promise((resolve) => {
    const check = () => (pictures() >= 4 ? resolve() : setTimeout(check, 50));
    check();
  });
  return { listMs, firstCardsMs, drawn: container.querySelectorAll('[data-vault-id]').length };
}

function unmountList() {
  mounted.root.unmount();
  window.scrollTo(0, 0);
}

/** Yardstick: as many plain boxes of a card's height, scrolled the same way. */
function mountPlainBoxes(count) {
  const plain = document.createElement('div');
  plain.id = 'plain-boxes';
  for (let i = 0; i < count; i++) {
    const box = document.createElement('div');
    box.style.cssText = 'height: 560px; margin: 8px; border: 1px solid #334155; border-radius: 12px';
    box.textContent = `Vault ${i}`;
    plain.appendChild(box);
  }
  document.body.appendChild(plain);
  window.scrollTo(0, 0);
}

window.vaultCardsBench = { signIn: signInBenchAccount, previewBench, previewSteps, seedVaults: seedVaultsWithPictures, mountList, unmountList, mountPlainBoxes, startFrames, stopFrames, scrollY: () => window.scrollY };
window.vaultCardsBenchReady = true;
