// Password change of an account holding 200 vaults (each with a note) and 200 files (half with
// the current key wrap, half sealed under the master key the older way), from pressing "Change
// password" in the settings dialog to the success line, in headless Debian Chromium against the
// local vault service on loopback. Target: under 10 s.
// The time splits into the manifest fetch, the page's re-sealing (two Argon2id derivations plus
// 400 titles and notes and 200 file keys) and the service applying it in one transaction.
// The Argon2id share is estimated as two sign-in derivations (the yardstick below): the lanes run
// in workers, which a CPU profile of the page's main thread does not see.
// Yardstick, measured in the same run and browser: one password sign-in's key derivation (one
// Argon2id run); the change needs two. The machine may be shared, so the change runs RUNS times
// (alternating between two passwords) and the median is reported.
// Run after `npm run build` in frontend_app; the service comes from $QLS_BUILD_DIR (default build).
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { webcrypto } from 'node:crypto';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { importFromApp, launchChromium, repo, serviceBinary, startService } from '../common/browser.mjs';

const dist = path.join(repo, 'frontend_app/dist');
const VAULTS = Number(process.env.QLS_BENCH_VAULTS ?? 200);
const FILES = Number(process.env.QLS_BENCH_FILES ?? 200);
const TARGET_SECONDS = 10;
const RUNS = Number(process.env.QLS_BENCH_RUNS ?? 3);
const USERNAME = 'bench-rotation';
const PASSWORDS = ['correct horse battery staple', 'second lantern moss 77'];
const subtle = webcrypto.subtle;

for (const [what, file] of [['the web build', path.join(dist, 'index.html')], ['the service', serviceBinary]]) {
  if (!existsSync(file)) {
    console.error(`${what} is missing: ${file}`);
    process.exit(1);
  }
}

const { argon2id } = await importFromApp('hash-wasm');
const b64 = (bytes) => Buffer.from(bytes).toString('base64');
const random = (count) => webcrypto.getRandomValues(new Uint8Array(count));

async function masterKeyOf(password, saltBase64) {
  return argon2id({ password, salt: Buffer.from(saltBase64, 'base64'), parallelism: 4, iterations: 3, memorySize: 65536, hashLength: 32, outputType: 'binary' });
}

async function hkdfKey(masterKey, label) {
  const input = await subtle.importKey('raw', masterKey, 'HKDF', false, ['deriveKey']);
  const info = new TextEncoder().encode(label);
  return subtle.deriveKey({ name: 'HKDF', hash: 'SHA-256', salt: new Uint8Array(0), info }, input, { name: 'AES-GCM', length: 256 }, false, ['encrypt']);
}

async function seal(key, plain) {
  const iv = random(12);
  return Buffer.concat([iv, Buffer.from(await subtle.encrypt({ name: 'AES-GCM', iv }, key, plain))]);
}

// Fills the account through the API as the page would have: sealed titles and notes, and files
// whose keys are wrapped under the attachment-wrap key or (older files) the master key itself.
async function seedAccount(origin, token, password) {
  const api = async (method, route, body) => {
    const res = await fetch(`${origin}${route}`, {
      method,
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!res.ok) throw new Error(`${method} ${route}: ${res.status} ${await res.text()}`);
    return res.json();
  };
  const { argon2_salt: salt } = await (await fetch(`${origin}/api/auth/salt?username=${USERNAME}`)).json();
  const masterKey = await masterKeyOf(password, salt);
  const titleKey = await hkdfKey(masterKey, 'quill-moss-title-v1');
  const wrapKey = await hkdfKey(masterKey, 'quill-moss-attachment-wrap-v1');
  const masterHandle = await subtle.importKey('raw', masterKey, 'AES-GCM', false, ['encrypt']);
  const text = (value) => new TextEncoder().encode(value);
  const vaultIds = [];
  for (let i = 0; i < VAULTS; i += 1) {
    const { id } = await api('POST', '/api/mindmaps', {
      title_encrypted: b64(await seal(titleKey, text(`Vault ${i}`))),
      eph_classical_public: b64(random(32)),
      eph_pq_ciphertext: b64(random(1088)),
      wrapped_dek: b64(random(60)),
    });
    await api('PUT', `/api/mindmaps/${id}/meta`, { vault_note_encrypted: b64(await seal(titleKey, text(`Note ${i}`))) });
    vaultIds.push(id);
  }
  for (let i = 0; i < FILES; i += 1) {
    const current = i % 2 === 0;
    const meta = {
      format: 'quillmoss-attachment-v1',
      algorithm: 'aes-256-gcm',
      wrapped_key_b64: b64(await seal(current ? wrapKey : masterHandle, random(32))),
      ...(current ? { key_wrap: 'hkdf-attachment-v1' } : {}),
    };
    const body = random(64);
    const vault = vaultIds[i % vaultIds.length];
    const init = await api('POST', `/api/mindmaps/${vault}/attachments/init`, {
      name: `file-${i}.bin`, content_type: 'application/octet-stream', size: body.length, encrypted: true, encryption_meta: meta,
    });
    const put = await fetch(init.upload_url, { method: 'PUT', headers: { ...init.upload_headers, 'Content-Type': 'application/octet-stream' }, body });
    const checksum = Buffer.from(await subtle.digest('SHA-256', body)).toString('hex');
    await api('POST', `/api/mindmaps/${vault}/attachments/${init.attachment_id}/complete`, {
      version_id: put.headers.get('x-amz-version-id') ?? '', checksum_sha256: checksum,
    });
  }
}

const dataDir = mkdtempSync(path.join(tmpdir(), 'qls-password-bench-'));
const service = await startService({ dataDir, webRoot: dist });
const { origin } = service;
const browser = await launchChromium();

const entry = (page, pathname) =>
  page.evaluate((wanted) => {
    const found = performance.getEntriesByType('resource').filter((e) => new URL(e.name).pathname === wanted).at(-1);
    return found ? { start: found.startTime, end: found.responseEnd } : null;
  }, pathname);

try {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(`${origin}/register`);
  await page.getByPlaceholder('your_username').fill(USERNAME);
  for (const field of await page.locator('input[type="password"]').all()) await field.fill(PASSWORDS[0]);
  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Create account' }).click();
  await page.waitForURL(/\/vaults$/, { timeout: 120_000 });

  // Yardstick: one sign-in's key derivation, between the salt answer and the sign-in request.
  await page.goto(`${origin}/login`);
  await page.getByPlaceholder('your_username').fill(USERNAME);
  await page.getByPlaceholder('••••••••••••').fill(PASSWORDS[0]);
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.waitForURL(/\/vaults$/, { timeout: 120_000 });
  const derivation = (await entry(page, '/api/auth/login')).start - (await entry(page, '/api/auth/salt')).end;

  const token = await page.evaluate(() => JSON.parse(localStorage.getItem('quorrelstead-auth')).state.accessToken);
  const seeding = performance.now();
  await seedAccount(origin, token, PASSWORDS[0]);
  console.log(`seeded ${VAULTS} vaults and ${FILES} files in ${((performance.now() - seeding) / 1000).toFixed(1)} s`);

  async function oneChange(from, to) {
    await page.getByTestId('open-settings').click();
    const form = page.getByRole('dialog', { name: 'Settings' }).getByRole('region', { name: 'Password' });
    await form.getByPlaceholder('Current password').fill(from);
    await form.getByPlaceholder('New password (min 8 characters)').fill(to);
    await form.getByPlaceholder('Repeat new password').fill(to);
    const button = form.getByRole('button', { name: 'Change password' });
    await button.evaluate((element) => {
      element.addEventListener('click', () => (window.__pressedAt = performance.now()), { capture: true, once: true });
    });
    await button.click();
    await form.getByText(/^Password changed\./).waitFor({ timeout: 300_000 });
    const doneAt = await page.evaluate(() => performance.now());
    const pressedAt = await page.evaluate(() => window.__pressedAt);
    const manifest = await entry(page, '/api/auth/rotation-manifest');
    const rotation = await entry(page, '/api/auth/rotate-credentials');
    await page.keyboard.press('Escape');
    return {
      total: doneAt - pressedAt,
      manifest: manifest.end - pressedAt,
      resealing: rotation.start - manifest.end,
      applying: rotation.end - rotation.start,
    };
  }

  const runs = [];
  for (let i = 0; i < RUNS; i += 1) runs.push(await oneChange(PASSWORDS[i % 2], PASSWORDS[(i + 1) % 2]));
  const median = (key) => [...runs.map((run) => run[key])].sort((a, b) => a - b)[Math.floor(runs.length / 2)];
  const total = median('total');
  const argon2 = 2 * derivation;
  const seconds = (ms) => (ms / 1000).toFixed(2);

  console.log(
    `password change, ${VAULTS} vaults + ${FILES} files, median of ${RUNS}: total ${seconds(total)} s ` +
      `(manifest ${seconds(median('manifest'))} s, re-sealing in the page ${seconds(median('resealing'))} s, service applying ${seconds(median('applying'))} s)`,
  );
  console.log(`Argon2id (two derivations like the sign-in's): ${seconds(argon2)} s, ${((argon2 / total) * 100).toFixed(0)} % of the change`);
  console.log(`yardstick: one sign-in key derivation ${seconds(derivation)} s; total / yardstick = ${(total / derivation).toFixed(1)}x`);
  console.log(`total ${total / 1000 <= TARGET_SECONDS ? 'within' : 'OVER'} the ${TARGET_SECONDS} s target (${((total / 1000 / TARGET_SECONDS) * 100).toFixed(0)} %)`);
  await context.close();
} finally {
  await browser.close();
  service.stop();
  rmSync(dataDir, { recursive: true, force: true });
}
