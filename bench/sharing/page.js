// Page side of the share export bench, through the modules the app ships.
import { registerAccount } from '../../frontend_app/accounts/registration';
import { storeSignedIn } from '../../frontend_app/accounts/signIn';
import { useAuthStore } from '../../frontend_app/app/stores/authStore';
import { deriveShareKey, generateSharePassphrase, toBase64 } from '../../frontend_app/crypto';
import { utf8EncodeLarge } from '../../frontend_app/crypto/encoding';
import { defaultShareKdfParams, SHARE_FORMAT } from '../../frontend_app/crypto/shareSealing';
import { aesGcmEncrypt } from '../../frontend_app/crypto/sealedBox';
import { sha256Hex } from '../../frontend_app/crypto/digest';
import { getStorageBackend } from '../../frontend_app/storage/storageBackend';
import { vaultApi } from '../../frontend_app/storage/vaultApi';
import { createShareExport, initialShareExportForm, SHARE_CONTENT_TYPE } from '../../frontend_app/workspace/sharing/shareExport';
import { storeNewMapVault } from '../../frontend_app/workspace/vaults/newVault';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let vaultId = '';
let masterKey = null;

async function prepare() {
  storeSignedIn(await registerAccount(`bench_${Date.now().toString(36)}`, 'correct horse battery staple', ''));
  const keys = useAuthStore.getState().sessionKeys;
  masterKey = keys.masterKey;
  vaultId = await storeNewMapVault(getStorageBackend('server'), keys, 'Share bench', { version: 'tree', root: { id: 'root', text: 'Share', children: [] } });
}

/** A map whose JSON is `mib` MiB: branches of twenty noted leaves. */
function mapOfSize(mib) {
  const note = 'Minutes of the planning round: who does what, by when, and what it costs. '.repeat(6);
  const children = [];
  let size = 0;
  for (let branch = 0; size < mib * 1048576; branch += 1) {
    const leaves = [];
    for (let leaf = 0; leaf < 20; leaf += 1) {
      const node = { id: `n${branch}-${leaf}`, text: `Task ${branch}.${leaf}`, notes: note, children: [] };
      size += JSON.stringify(node).length + 1;
      leaves.push(node);
    }
    children.push({ id: `n${branch}`, text: `Branch ${branch}`, children: leaves });
  }
  return { version: 'tree', root: { id: 'root', text: 'Share bench', children } };
}

const shareMeta = (salt) => ({ format: SHARE_FORMAT, algorithm: 'aes-256-gcm', kdf: 'argon2id', salt_b64: toBase64(salt), ...defaultShareKdfParams });

/**
 * The whole export as the editor makes it (Argon2id, JSON, seal, register, upload, confirm), then
 * each of its parts on its own, and raw AES-GCM of the same bytes as yardstick.
 */
async function exportRuns(mib, runs) {
  const document = mapOfSize(mib);
  const passphrase = generateSharePassphrase();
  const form = { ...initialShareExportForm, passphrase, passphraseConfirm: passphrase, includeAttachments: false };
  const yardstickKey = await crypto.subtle.importKey('raw', crypto.getRandomValues(new Uint8Array(32)), 'AES-GCM', false, ['encrypt']);
  const totals = [];
  const argon = [];
  const seal = [];
  const register = [];
  const upload = [];
  const confirm = [];
  const raw = [];
  let bytes = 0;
  for (let i = 0; i < runs; i += 1) {
    let started = performance.now();
    await createShareExport({ vaultId, title: 'Share bench', document, form, files: [], masterKey });
    totals.push(performance.now() - started);

    started = performance.now();
    const salt = crypto.getRandomValues(new Uint8Array(16));
    const { key } = await deriveShareKey(passphrase, salt);
    argon.push(performance.now() - started);

    started = performance.now();
    const plain = utf8EncodeLarge(JSON.stringify({ title: 'Share bench', tree: document, exported_at: new Date().toISOString(), source_vault_id: vaultId, include_attachments: false }));
    const ciphertext = await aesGcmEncrypt(key, plain);
    const checksum = await sha256Hex(ciphertext);
    seal.push(performance.now() - started);
    bytes = plain.length;

    started = performance.now();
    const created = await vaultApi.createShare(vaultId, { name: 'bare.qlsshare', include_attachments: false, content_type: SHARE_CONTENT_TYPE, size_bytes: ciphertext.length, encryption_meta: shareMeta(salt) });
    const registered = performance.now();
    const version = await vaultApi.uploadPresigned(created.upload_url, ciphertext, { ...(created.upload_headers ?? {}), 'Content-Type': SHARE_CONTENT_TYPE });
    const uploaded = performance.now();
    await vaultApi.completeShareUpload(vaultId, created.share_id, { version_id: version ?? '', checksum_sha256: checksum });
    register.push(registered - started);
    upload.push(uploaded - registered);
    confirm.push(performance.now() - uploaded);

    started = performance.now();
    await crypto.subtle.encrypt({ name: 'AES-GCM', iv: crypto.getRandomValues(new Uint8Array(12)) }, yardstickKey, plain);
    raw.push(performance.now() - started);
  }
  return { runs, bytes, totalMs: median(totals), argonMs: median(argon), sealMs: median(seal), registerMs: median(register), uploadMs: median(upload), confirmMs: median(confirm), rawMs: median(raw) };
}

window.shareBench = { prepare, exportRuns };
window.shareBenchReady = true;
