import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test, type Page } from '@playwright/test';

// Key derivation in Chromium both ways: with its lanes in parallel workers over shared memory
// (a cross-origin isolated page) and one lane after another (the same page without isolation).
// Both must give the keys of the reference implementation.

const frontendApp = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../frontend_app');
const ISOLATED = 'http://localhost:41001';
const PLAIN = 'http://localhost:41002';

let workDir: string;
let outDir: string;

test.describe.configure({ mode: 'serial' });
test.beforeAll(() => {
  workDir = mkdtempSync(path.join(tmpdir(), 'qls-argon2-'));
  outDir = path.join(workDir, 'harness');
  const build = spawnSync(
    'npx',
    ['vite', 'build', 'crypto/testing/argon2-harness', '--outDir', outDir, '--emptyOutDir', '--bypass-lock', '--logLevel', 'error'],
    { cwd: frontendApp, encoding: 'utf8' },
  );
  expect(build.status, build.stderr).toBe(0);
});
test.afterAll(() => rmSync(workDir, { recursive: true, force: true }));

async function openHarness(page: Page, origin: string): Promise<void> {
  const isolation = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };
  await page.route(`${origin}/**`, (route) =>
    route.fulfill({
      path: path.join(outDir, new URL(route.request().url()).pathname),
      headers: origin === ISOLATED ? isolation : {},
    }),
  );
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => 'argon2Harness' in window);
}

interface Vector {
  name: string;
  password: string;
  salt: string;
  memoryKib: number;
  passes: number;
  lanes: number;
}

// Shapes where lane workers could go wrong: one lane, more lanes than workers, a lane count that
// does not divide the workers, memory the format rounds down, and a single pass (only the first
// half of it addressed by position).
const VECTORS: Vector[] = [
  { name: 'one lane', password: 'correct horse', salt: 'salt-of-16-bytes', memoryKib: 4096, passes: 3, lanes: 1 },
  { name: 'three lanes, memory rounded down', password: 'Grüße ✓', salt: 'another-salt-16b', memoryKib: 1000, passes: 2, lanes: 3 },
  { name: 'eight lanes', password: 'p', salt: 'eight-lanes-salt', memoryKib: 8192, passes: 3, lanes: 8 },
  { name: 'one pass', password: 'single pass', salt: 'one-pass-salt-16', memoryKib: 2048, passes: 1, lanes: 4 },
];

function referenceKey(vector: Vector): string {
  const args = [vector.salt, '-id', '-t', String(vector.passes), '-k', String(vector.memoryKib), '-p', String(vector.lanes), '-l', '32', '-r'];
  const run = spawnSync('argon2', args, { input: vector.password });
  expect(run.status, run.stderr?.toString()).toBe(0);
  return run.stdout.toString().trim();
}

for (const [way, origin, parallel] of [
  ['lanes in parallel', ISOLATED, true],
  ['one lane at a time', PLAIN, false],
] as const) {
  test(`${way}: keys match the reference implementation`, async ({ page }) => {
    await openHarness(page, origin);
    expect(await page.evaluate(() => (window as any).argon2Harness.parallel())).toBe(parallel);

    const fixture = await page.evaluate(() => (window as any).argon2Harness.deriveAccountFixture());
    expect(fixture.hex, 'account fixture').toBe(fixture.expected);

    for (const vector of VECTORS) {
      const saltHex = Buffer.from(vector.salt).toString('hex');
      const { hex } = await page.evaluate(
        ([v, s]) => (window as any).argon2Harness.derive(v.password, s, { memoryKib: v.memoryKib, passes: v.passes, lanes: v.lanes }),
        [vector, saltHex] as const,
      );
      expect(hex, vector.name).toBe(referenceKey(vector));
    }
  });
}

test('the parallel core gives the Argon2id tag of RFC 9106, with secret and associated data', async ({ page }) => {
  await openHarness(page, ISOLATED);
  const tag = await page.evaluate(() =>
    (window as any).argon2Harness.deriveOnLanes({
      passwordHex: '01'.repeat(32),
      saltHex: '02'.repeat(16),
      secretHex: '03'.repeat(8),
      associatedDataHex: '04'.repeat(12),
      memoryKib: 32,
      passes: 3,
      lanes: 4,
      tagLength: 32,
    }),
  );
  expect(tag).toBe('0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659');
});

test('lanes whose worker cannot load fall back to one lane with the same key', async ({ page }) => {
  await openHarness(page, ISOLATED);
  await page.route(`${ISOLATED}/assets/laneWorker-*`, (route) => route.fulfill({ status: 404, body: '' }));
  const fixture = await page.evaluate(() => (window as any).argon2Harness.deriveAccountFixture());
  expect(fixture.hex).toBe(fixture.expected);
});
