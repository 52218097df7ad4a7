// Time from pressing "Sign in" to the vault list, in headless Debian Chromium against the local
// vault service (which also serves the web build, so pages and /api share one loopback origin).
// The time splits into key derivation (Argon2id, between the salt answer and the sign-in request)
// and the rest (two service calls, opening the private keys, checking the public keys, storing
// the session and moving to the vault list). Target: the rest under 300 ms.
// Yardstick, measured in the same run and page: the same two service calls made by bare fetch.
// Run after `npm run build` in frontend_app; the service comes from $QLS_BUILD_DIR (default build).
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchChromium, repo, serviceBinary, startService } from '../common/browser.mjs';

const dist = path.join(repo, 'frontend_app/dist');

const RUNS = Number(process.env.QLS_BENCH_RUNS ?? 10);
const TARGET_REST_MS = 300;
const USERNAME = 'bench-user';
const PASSWORD = 'correct horse battery staple';

for (const [what, file] of [['the web build', path.join(dist, 'index.html')], ['the service', serviceBinary]]) {
  if (!existsSync(file)) {
    console.error(`${what} is missing: ${file}`);
    process.exit(1);
  }
}

const dataDir = mkdtempSync(path.join(tmpdir(), 'qls-signin-bench-'));
const service = await startService({ dataDir, webRoot: dist });
const { origin } = service;

const browser = await launchChromium();

async function fillAndPress(page, start, button) {
  await page.goto(`${origin}${start}`);
  await page.getByPlaceholder('your_username').fill(USERNAME);
  for (const field of await page.locator('input[type="password"]').all()) await field.fill(PASSWORD);
  if (start === '/register') await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: button }).click();
}

// The vault list counts as shown once its first vault request has answered (or, where the
// route still holds a bare page, once its heading is there).
const vaultListShown = () => {
  if (location.pathname !== '/vaults') return false;
  const listed = performance.getEntriesByType('resource').some((e) => new URL(e.name).pathname === '/api/mindmaps');
  const bare = document.querySelector('main > h1')?.textContent === 'Vaults';
  return listed || bare ? performance.now() : false;
};

async function oneSignIn() {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(`${origin}/login`);
  await page.getByPlaceholder('your_username').fill(USERNAME);
  await page.getByPlaceholder('••••••••••••').fill(PASSWORD);
  const button = page.getByRole('button', { name: 'Sign in' });
  await button.evaluate((element) => {
    element.addEventListener('click', () => (window.__pressedAt = performance.now()), { capture: true, once: true });
  });
  await button.click();
  const shownAt = await (await page.waitForFunction(vaultListShown, null, { polling: 'raf', timeout: 60_000 })).jsonValue();
  const timing = await page.evaluate(() => {
    const entry = (suffix) => performance.getEntriesByType('resource').find((e) => new URL(e.name).pathname === suffix);
    return {
      pressedAt: window.__pressedAt,
      saltAnswered: entry('/api/auth/salt').responseEnd,
      loginSent: entry('/api/auth/login').startTime,
    };
  });
  // The same two calls by bare fetch: the unavoidable service round trips.
  const yardstick = await page.evaluate(async (name) => {
    const start = performance.now();
    await (await fetch(`/api/auth/salt?username=${encodeURIComponent(name)}`)).json();
    await (
      await fetch('/api/auth/login', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ username: name, auth_token: '0'.repeat(64) }),
      })
    ).json();
    return performance.now() - start;
  }, USERNAME);
  await context.close();
  const total = shownAt - timing.pressedAt;
  const derivation = timing.loginSent - timing.saltAnswered;
  return { total, derivation, rest: total - derivation, yardstick };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

try {
  const setup = await browser.newContext({ serviceWorkers: 'block' });
  const page = await setup.newPage();
  await fillAndPress(page, '/register', 'Create account');
  await page.waitForURL(/\/vaults$/, { timeout: 60_000 });
  await setup.close();

  await oneSignIn(); // warm-up: first compile of the page and Argon2 module
  const runs = [];
  for (let i = 0; i < RUNS; i += 1) runs.push(await oneSignIn());

  const total = median(runs.map((r) => r.total));
  const derivation = median(runs.map((r) => r.derivation));
  const rest = median(runs.map((r) => r.rest));
  const yardstick = median(runs.map((r) => r.yardstick));
  console.log(`sign-in to vault list, median of ${RUNS} (ms): total ${total.toFixed(1)}, key derivation ${derivation.toFixed(1)}, rest ${rest.toFixed(1)}`);
  console.log(`yardstick: the same two service calls by bare fetch ${yardstick.toFixed(1)} ms; rest / yardstick = ${(rest / yardstick).toFixed(1)}x`);
  console.log(`rest ${rest <= TARGET_REST_MS ? 'within' : 'OVER'} the ${TARGET_REST_MS} ms target (${((rest / TARGET_REST_MS) * 100).toFixed(0)} %)`);
} finally {
  await browser.close();
  service.stop();
  rmSync(dataDir, { recursive: true, force: true });
}
