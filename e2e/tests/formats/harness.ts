import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, type Page } from '@playwright/test';

// A small page built from the formats modules, served to the browser from
// memory so that tests run the readers, writers and picture export in
// Chromium itself.

const frontendApp = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../frontend_app');
const HARNESS_ORIGIN = 'http://formats-harness.test';

export interface Harness {
  /** A scratch folder for files the test writes; removed by `dispose`. */
  workDir: string;
  /** The built page's files, for browsers that load it over HTTP. */
  outDir: string;
  open(page: Page): Promise<void>;
  dispose(): void;
}

export function buildHarness(): Harness {
  const workDir = mkdtempSync(path.join(tmpdir(), 'qls-formats-'));
  const outDir = path.join(workDir, 'harness');
  const build = spawnSync(
    'npx',
    // The harness goes to a folder of its own, so it may build beside the app's build.
    ['vite', 'build', 'formats/testing/browser-harness', '--outDir', outDir, '--emptyOutDir', '--bypass-lock', '--logLevel', 'error'],
    { cwd: frontendApp, encoding: 'utf8' },
  );
  expect(build.status, build.stderr).toBe(0);
  return {
    workDir,
    outDir,
    async open(page) {
      await page.route(`${HARNESS_ORIGIN}/**`, (route) =>
        route.fulfill({ path: path.join(outDir, new URL(route.request().url()).pathname) }),
      );
      await page.goto(`${HARNESS_ORIGIN}/index.html`);
      await page.waitForFunction(() => 'formatsHarness' in window);
    },
    dispose() {
      rmSync(workDir, { recursive: true, force: true });
    },
  };
}
