// Runs the page-side measurements through the same modules the app ships; the driver script
// calls these one at a time and compares with its native yardstick between calls.
import { canFillLanesInParallel } from '../../frontend_app/crypto/argon2Lanes/isolation';
import { createDekEnvelope, openDekEnvelope } from '../../frontend_app/crypto/dekEnvelope';
import { randomBytes, toBase64, toHex, utf8Decode, utf8EncodeLarge } from '../../frontend_app/crypto/encoding';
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

/**
 * One Argon2id derivation with the account defaults; returns its time in ms, the key in hex and
 * whether this page runs the lanes in parallel.
 */
async function argon2Once(password, saltText) {
  const salt = toBase64(new TextEncoder().encode(saltText));
  let key;
  const ms = await timed(async () => (key = await deriveMasterKey(password, salt)));
  return { ms, hex: toHex(key), parallel: canFillLanesInParallel() };
}

/**
 * Yardstick for what memory costs this machine: the time to write one byte into every page of
 * a fresh WebAssembly memory of `mib` MiB (as Argon2 gets one per derivation) and of a fresh
 * ArrayBuffer (as every sealed or opened copy is one).
 */
async function freshMemoryTouch(mib) {
  const bytes = mib * 1048576;
  const memory = new WebAssembly.Memory({ initial: 1 });
  memory.grow(bytes / 65536);
  const wasm = new Uint8Array(memory.buffer);
  const touchWasm = await timed(() => touchPages(wasm));
  const buffer = new Uint8Array(bytes);
  const touchBuffer = await timed(() => touchPages(buffer));
  return { wasm: touchWasm, buffer: touchBuffer };
}

function touchPages(bytes) {
  for (let i = 0; i < bytes.length; i += 4096) bytes[i] = 1;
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

/**
 * Seals and opens a document of `targetBytes`, with raw AES-GCM over the same bytes as yardstick,
 * and the steps of both ways timed on their own. Base64 of the sealed box is timed with the
 * engine's codec and with the script one (the engine's removed for that run).
 */
async function documentRuns(targetBytes, runs) {
  const doc = largeDocument(targetBytes);
  const bytes = new TextEncoder().encode(JSON.stringify(doc)).length;
  const dek = randomBytes(32);
  const key = await importAesKey(dek);
  const plain = randomBytes(bytes);
  const rows = {};
  const add = (name, ms) => (rows[name] ??= []).push(ms);
  for (let i = 0; i < runs; i++) {
    let box;
    add('seal', await timed(async () => (box = await encryptTree(doc, dek))));
    add('open', await timed(() => decryptTree(box, dek)));
    let rawBox;
    add('rawSeal', await timed(async () => (rawBox = await aesGcmEncrypt(key, plain))));
    add('rawOpen', await timed(() => aesGcmDecrypt(key, rawBox)));
    let text;
    let encoded;
    add('stringify', await timed(() => (text = JSON.stringify(doc))));
    add('encode', await timed(() => (encoded = utf8EncodeLarge(text))));
    add('encrypt', await timed(() => aesGcmEncrypt(key, encoded)));
    let opened;
    add('decrypt', await timed(async () => (opened = await aesGcmDecrypt(key, box))));
    let openedText;
    add('decode', await timed(() => (openedText = utf8Decode(opened))));
    add('parse', await timed(() => JSON.parse(openedText)));
    add('base64', await timed(() => toBase64(box)));
    add('base64Script', await timed(() => withoutEngineBase64(() => toBase64(box))));
  }
  const medians = Object.fromEntries(Object.entries(rows).map(([name, values]) => [name, median(values)]));
  return { bytes, engineBase64: typeof Uint8Array.prototype.toBase64 === 'function', ...medians };
}

function withoutEngineBase64(run) {
  const own = Object.getOwnPropertyDescriptor(Uint8Array.prototype, 'toBase64');
  if (own) delete Uint8Array.prototype.toBase64;
  try {
    return run();
  } finally {
    if (own) Object.defineProperty(Uint8Array.prototype, 'toBase64', own);
  }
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

window.cryptoBench = { argon2Once, documentRuns, envelopeRuns, freshMemoryTouch };
window.cryptoBenchReady = true;
