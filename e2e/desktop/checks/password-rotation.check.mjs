// The password change in local storage mode, in the real window: the page's own change runs
// against the shell's local store, and the program is killed before each file change of the
// rotation in turn. After every restart exactly one password, the old or the new, opens the
// profile and with it every vault title and note; never neither.
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { launchDesktop } from '../harness.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const app = (file) => JSON.stringify(path.join(repoRoot, 'frontend_app', file));
const OLD = 'old local passphrase';
const NEW = 'new local passphrase';

// The page's password change, stores, local back end and cryptography, bundled into one script.
async function bundlePageModules(workDir) {
  const entry = path.join(workDir, 'entry.ts');
  await writeFile(
    entry,
    [
      `export { changePassword } from ${app('accounts/rotation/passwordChange.ts')};`,
      `export { useAuthStore } from ${app('app/stores/authStore.ts')};`,
      `export { useModeStore } from ${app('app/stores/modeStore.ts')};`,
      `export { LocalVaultStore } from ${app('storage/LocalVaultStore.ts')};`,
      `export * as vaultCrypto from ${app('crypto/index.ts')};`,
    ].join('\n'),
  );
  const require = createRequire(path.join(repoRoot, 'frontend_app/package.json'));
  const { rolldown } = await import(require.resolve('rolldown'));
  const bundle = await rolldown({
    input: entry,
    logLevel: 'silent',
    transform: { define: { 'import.meta.env': '{}' } },
  });
  const { output } = await bundle.generate({ format: 'iife', name: 'QlsRotation', codeSplitting: false });
  return output[0].code;
}

// Makes the profile "alice" with two vaults (one with a note) sealed under the old passphrase.
const prepareStore = `
  const { vaultCrypto: c, LocalVaultStore } = QlsRotation;
  const salt = c.toBase64(c.randomBytes(16));
  const masterKey = await c.deriveMasterKey(${JSON.stringify(OLD)}, salt, c.defaultArgon2Params);
  const handle = await c.importMasterKey(masterKey);
  await window.__QUORRELSTEAD_IPC__.invoke('save_local_profile', { profile: {
    username: 'alice', argon2_salt: salt, argon2_params: { ...c.defaultArgon2Params },
    classical_public_key: c.toBase64(c.randomBytes(32)), pq_public_key: c.toBase64(c.randomBytes(1184)),
    classical_priv_encrypted: c.toBase64(await c.aesGcmEncrypt(handle, c.randomBytes(32))),
    pq_priv_encrypted: c.toBase64(await c.aesGcmEncrypt(handle, c.randomBytes(2400))),
    key_version: 1, created_at: new Date().toISOString() } });
  const store = new LocalVaultStore();
  const envelope = { eph_classical_public: 'Y2xhc3M=', eph_pq_ciphertext: 'cHE=', wrapped_dek: 'ZGVr' };
  const first = await store.createVault({ title_encrypted: await c.encryptTitle('Alpha', masterKey), ...envelope });
  await store.updateMeta(first.id, { vault_note_encrypted: await c.encryptTitle('Alpha note', masterKey) });
  await store.createVault({ title_encrypted: await c.encryptTitle('Beta', masterKey), ...envelope });
  return true;`;

// Runs the page's change in local storage mode as the signed-in "alice".
const runChange = `
  const { vaultCrypto: c, changePassword, useAuthStore, useModeStore } = QlsRotation;
  const profile = await window.__QUORRELSTEAD_IPC__.invoke('get_local_profile');
  const masterKey = await c.deriveMasterKey(${JSON.stringify(OLD)}, profile.argon2_salt, profile.argon2_params);
  useModeStore.getState().setMode('local');
  useAuthStore.getState().setTokens(null, null, 'alice');
  const none = new Uint8Array(32);
  useAuthStore.getState().setSessionKeys({ masterKey, classicalPrivKey: none, classicalPubKey: none, pqPrivKey: none, pqPubKey: none });
  return await changePassword(${JSON.stringify(OLD)}, ${JSON.stringify(NEW)}, () => {});`;

// Which passwords open the stored profile, and what each of them opens of the vaults.
const whatOpens = `
  const { vaultCrypto: c } = QlsRotation;
  const profile = await window.__QUORRELSTEAD_IPC__.invoke('get_local_profile');
  const vaults = await window.__QUORRELSTEAD_IPC__.invoke('list_local_vaults');
  const opened = {};
  for (const password of [${JSON.stringify(OLD)}, ${JSON.stringify(NEW)}]) {
    const masterKey = await c.deriveMasterKey(password, profile.argon2_salt, profile.argon2_params);
    try {
      await c.aesGcmDecrypt(await c.importMasterKey(masterKey), c.fromBase64(profile.pq_priv_encrypted));
    } catch { continue; }
    opened[password] = [];
    for (const vault of vaults) {
      const open = (sealed) => c.decryptTitle(sealed, masterKey).catch(() => '(decryption error)');
      opened[password].push(vault.vault_note_encrypted ? [await open(vault.title_encrypted), await open(vault.vault_note_encrypted)] : [await open(vault.title_encrypted)]);
    }
    opened[password].sort();
  }
  return opened;`;

let workDir;
let pageModules;
before(async () => {
  workDir = await mkdtemp(path.join(os.tmpdir(), 'qls-rotation-check-'));
  pageModules = await bundlePageModules(workDir);
});
after(async () => {
  await rm(workDir, { recursive: true, force: true });
});

// One window over the store kept in `storeDir`; `crashAt` arms the kill before that rotation step.
async function withWindow(storeDir, crashAt, work) {
  const env = { XDG_DATA_HOME: path.join(storeDir, 'data'), XDG_CONFIG_HOME: path.join(storeDir, 'config') };
  if (crashAt) env.QLS_TEST_CRASH_AT_ROTATION_STEP = String(crashAt);
  const desktop = await launchDesktop({ env });
  try {
    return await work((body) => desktop.evaluate(`${pageModules}\n${body}`, { timeoutMs: 120_000 }), desktop);
  } finally {
    await desktop.cleanUp();
  }
}

const EVERYTHING = [['Alpha', 'Alpha note'], ['Beta']];

test('a rotation killed before any of its file changes leaves the old or the new password opening everything', async () => {
  const heldAfterCrash = new Set();
  let step = 1;
  for (; step < 40; step += 1) {
    const storeDir = await mkdtemp(path.join(workDir, `step-${step}-`));
    // The kill is armed only from the rotation's first staging file, so preparing counts no step.
    const outcome = await withWindow(storeDir, step, async (evaluate, desktop) => {
      await evaluate(prepareStore);
      const answer = await evaluate(runChange).catch((error) => ({ failed: String(error.message ?? error) }));
      const ended = await Promise.race([desktop.exited, new Promise((resolve) => setTimeout(() => resolve(null), 500))]);
      return { answer, killed: ended?.signal === 'SIGKILL' };
    });
    const opened = await withWindow(storeDir, 0, (evaluate) => evaluate(whatOpens));
    const holding = Object.keys(opened);
    assert.equal(holding.length, 1, `killed before step ${step}: ${holding.length} passwords open the profile`);
    assert.deepEqual(opened[holding[0]], EVERYTHING, `killed before step ${step}: with "${holding[0]}"`);
    if (!outcome.killed) {
      // The run got past its last file change: the change was whole, and the page said so.
      assert.deepEqual(outcome.answer, { kind: 'changed' });
      assert.deepEqual(holding, [NEW]);
      break;
    }
    heldAfterCrash.add(holding[0]);
  }
  assert.ok(step > 4, 'the rotation made too few file changes to be a real test');
  // Crashes before the commit keep the old password, crashes after it the new one.
  assert.deepEqual([...heldAfterCrash].sort(), [NEW, OLD].sort());
});
