// The page's desktop-local vault back end against the shell's local store, in
// the real window: create, list, save and read back a vault through the bridge,
// with the files checked on disk.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { launchDesktop, waitFor } from '../harness.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// The page's own LocalVaultStore module (with its lazily loaded script
// interface), bundled into one script that the page can run.
async function bundleLocalVaultStore() {
  const require = createRequire(path.join(repoRoot, 'frontend_app/package.json'));
  const { rolldown } = await import(require.resolve('rolldown'));
  const bundle = await rolldown({
    input: path.join(repoRoot, 'frontend_app/storage/LocalVaultStore.ts'),
    logLevel: 'silent',
  });
  const { output } = await bundle.generate({ format: 'iife', name: 'QlsLocalStore', codeSplitting: false });
  return output[0].code;
}

let desktop;
let localVaultStore;
before(async () => {
  [desktop, localVaultStore] = await Promise.all([launchDesktop(), bundleLocalVaultStore()]);
});
after(async () => { await desktop?.cleanUp(); });

test('LocalVaultStore creates, lists, saves and reads back a vault through the bridge', async () => {
  const seen = await desktop.evaluate(`${localVaultStore}
    const store = new QlsLocalStore.LocalVaultStore();
    const created = await store.createVault({
      title_encrypted: 'c2VhbGVkIHRpdGxl', eph_classical_public: 'Y2xhc3M=', eph_pq_ciphertext: 'cHE=', wrapped_dek: 'ZGVr',
    });
    await store.uploadBlob(created.id, new Uint8Array([0, 1, 127, 128, 255]));
    await store.updateMeta(created.id, { vault_note_encrypted: 'bm90ZQ==', max_versions: 0 });
    const listed = await store.listVaults();
    const blob = await store.downloadBlob(created.id);
    const detail = await store.getVault(created.id);
    const summary = await store.getStorage();
    const missing = await store.getVault('nope').then(() => 'found', (error) => error);
    return { created, listed, blob: Array.from(blob), blobIsBytes: blob instanceof Uint8Array, detail, summary, missing };`);

  const id = seen.created.id;
  assert.match(id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  assert.deepEqual(seen.created, { id, minio_object_key: id, upload_url: '' });
  assert.equal(seen.listed.length, 1);
  assert.deepEqual(
    { ...seen.listed[0], created_at: undefined, updated_at: undefined },
    {
      id,
      title_encrypted: 'c2VhbGVkIHRpdGxl',
      vault_note_encrypted: 'bm90ZQ==',
      vault_sharing_mode: 'private',
      vault_encryption_mode: 'standard',
      max_versions: 1,
      created_at: undefined,
      updated_at: undefined,
    },
  );
  assert.deepEqual(seen.blob, [0, 1, 127, 128, 255]);
  assert.equal(seen.blobIsBytes, true);
  assert.equal(seen.detail.wrapped_dek, 'ZGVr');
  assert.equal(seen.detail.minio_version_id, null);
  assert.deepEqual(seen.summary.vaults, [{ id, title_encrypted: 'c2VhbGVkIHRpdGxl', version_count: 1, total_bytes: 5 }]);
  assert.equal(seen.missing, 'Not found: vault nope');

  // The shell kept it under the data folder of the identifier, for the default user.
  const vaults = path.join(desktop.home, 'data/com.quorrelstead.desktop/local/default/vaults');
  const index = JSON.parse(await readFile(path.join(vaults, 'index.json'), 'utf8'));
  assert.equal(index.vaults[0].id, id);
  assert.equal(index.vaults[0].entry_mac.length, 44);
  assert.deepEqual([...(await readFile(path.join(vaults, `${id}.md`)))], [0, 1, 127, 128, 255]);
  assert.equal(await desktop.invoke('verify_local_vault_integrity', { id }), 'ok');
});

test('an export goes through the save dialog to the chosen folder under the suggested name', async () => {
  const folder = path.join(desktop.home, 'exports');
  await mkdir(folder);
  const name = Buffer.from('plan — final.md').toString('base64');
  const saving = desktop.invoke('save_export_file', new Uint8Array([35, 32, 104, 105]), { headers: { 'x-file-name': name } });
  await desktop.answerFileDialog({ folder });
  const saved = await saving;
  assert.equal(saved, path.join(folder, 'plan — final.md'));
  assert.equal(await readFile(saved, 'utf8'), '# hi');

  const cancelled = desktop.invoke('save_export_file', new Uint8Array([1]), { headers: { 'x-file-name': name } });
  await desktop.answerFileDialog();
  assert.equal(await cancelled, null);
});

// Answers the folder picker: leaves its start view for the home folder, goes
// to `folder` through the location field and selects it; cancels without one.
async function answerFolderPicker(folder) {
  const xdotool = (...args) =>
    new Promise((resolve, reject) => {
      execFile('xdotool', args, { env: { ...process.env, DISPLAY: desktop.display } }, (error, stdout) =>
        error ? reject(error) : resolve(stdout));
    });
  const windows = async () => (await xdotool('search', '--onlyvisible', '--class', 'quorrelstead').catch(() => ''))
    .split('\n').filter(Boolean);
  const picker = await waitFor(async () => {
    const shown = await windows();
    return shown.length > 1 && shown.at(-1);
  }, { what: 'the folder picker' });
  await xdotool('windowfocus', '--sync', picker);
  if (folder === undefined) {
    await xdotool('key', 'Escape');
  } else {
    await xdotool('key', 'alt+Home');
    await xdotool('key', 'ctrl+l');
    await xdotool('type', '--delay', '5', `${folder}/`);
    await xdotool('key', 'Return');
    // "Select" becomes active once the location has been entered; press it until the picker closes.
    await waitFor(async () => {
      if (!(await windows()).includes(picker)) return true;
      await xdotool('key', 'alt+s').catch(() => {});
      return false;
    }, { what: 'the folder picker to close', intervalMs: 300 });
  }
  await waitFor(async () => !(await windows()).includes(picker), { what: 'the folder picker to close' });
}

test('the folder picker answers the chosen folder, or null when cancelled', async () => {
  const folder = path.join(desktop.home, 'picked');
  await mkdir(folder);
  const picking = desktop.invoke('pick_local_storage_dir');
  await answerFolderPicker(folder);
  assert.equal(await picking, folder);

  const cancelled = desktop.invoke('pick_local_storage_dir');
  await answerFolderPicker();
  assert.equal(await cancelled, null);
});
