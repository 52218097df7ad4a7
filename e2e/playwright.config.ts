import { defineConfig } from '@playwright/test';

// Debian's Chromium only; no browser is ever downloaded. Each worker starts its own vault service
// (fixtures/service.ts), which also serves the web build, so the pages and /api share one origin.
export default defineConfig({
  testDir: './tests',
  timeout: 60_000,
  // The suite shares the machine with builds and other suites; page loads can take seconds.
  expect: { timeout: 15_000 },
  fullyParallel: true,
  workers: 4,
  // A test that fails once runs again, wherever the suite runs (a loaded machine is not only CI's);
  // Playwright reports it as flaky when the second run passes, with a screenshot of the first failure.
  retries: 1,
  reporter: [['list']],
  use: {
    headless: true,
    screenshot: 'only-on-failure',
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  },
});
