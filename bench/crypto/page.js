// Runs the page-side measurements through the same modules the app ships; the driver script
// calls these one at a time and compares with its native yardstick between calls.
import { createDekEnvelope, openDekEnvelope } from '../../frontend_app/crypto/dekEnvelope';
import { randomBytes, toBase64 } from '../../frontend_app/crypto/encoding';
import { generateHybridKeyPairs } from '../../frontend_app/crypto/hybridKeys';
import { decryptTree, encryptTree } from '../../frontend_app/crypto/jsonSealing';
import { deriveMasterKey } from '../../frontend_app/crypto/passwordKeys';
import { aesGcmDecrypt, aesGcmEncrypt, importAesKey } from '../../frontend_app/crypto/sealedBox';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

async function timed(run) {
  const started = performance.now();
  await run();
  return performance.now() - started;
}

/** One Argon2id derivation with the account defaults; returns its time in ms. */
async function argon2Once(password, saltText) {
  const salt = toBase64(new TextEncoder().encode(saltText));
  return timed(() => deriveMasterKey(password, salt));
}

/** A map document whose compact JSON is about `targetBytes` long. */
function largeDocument(targetBytes) {
  const children = [];
  const text = 'Lorem ipsum dolor sit amet, consectetur adipiscing elit — Grüße ';
  let size = 0;
  for (let i = 0; size < targetBytes; i++) {
    const node = { id: `n${i}`, text: `${text}${i}`, children: [], collapsed: false, notes: text.repeat(4), icons: [], urls: [], tags: [] };
    size += JSON.stringify(node).length + 1;
    children.push(node);
  }
  return { version: 'tree', root: { id: 'root', text: 'Root', children }, view_state: { pan_x: 0, pan_y: 0, zoom: 1 } };
}

/** Seals and opens a document of `targetBytes`, with raw AES-GCM over the same bytes as yardstick. */
async function documentRuns(targetBytes, runs) {
  const doc = largeDocument(targetBytes);
  const bytes = new TextEncoder().encode(JSON.stringify(doc)).length;
  const dek = randomBytes(32);
  const key = await importAesKey(dek);
  const plain = randomBytes(bytes);
  const seal = [];
  const open = [];
  const rawSeal = [];
  const rawOpen = [];
  for (let i = 0; i < runs; i++) {
    let box;
    seal.push(await timed(async () => (box = await encryptTree(doc, dek))));
    open.push(await timed(() => decryptTree(box, dek)));
    let rawBox;
    rawSeal.push(await timed(async () => (rawBox = await aesGcmEncrypt(key, plain))));
    rawOpen.push(await timed(() => aesGcmDecrypt(key, rawBox)));
  }
  return { bytes, seal: median(seal), open: median(open), rawSeal: median(rawSeal), rawOpen: median(rawOpen) };
}

/** One save's envelope (fresh data key, X25519, ML-KEM-768 encapsulation, wrap) and its opening. */
async function envelopeRuns(runs) {
  const keys = generateHybridKeyPairs();
  const create = [];
  const open = [];
  for (let i = 0; i < runs; i++) {
    let envelope;
    create.push(await timed(async () => (envelope = await createDekEnvelope(keys.classical.publicKey, keys.pq.publicKey))));
    open.push(
      await timed(() =>
        openDekEnvelope(keys.classical.privateKey, keys.pq.secretKey, envelope.ephClassicalPublic, envelope.ephPqCiphertext, envelope.wrappedDek),
      ),
    );
  }
  return { createMedian: median(create), createP95: percentile(create, 0.95), openMedian: median(open) };
}

window.cryptoBench = { argon2Once, documentRuns, envelopeRuns };
window.cryptoBenchReady = true;
