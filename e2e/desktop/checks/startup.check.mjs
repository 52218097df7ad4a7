// Failed starts end the process with 101 and a message, and show no window.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launchDesktop } from '../harness.mjs';

test('a failing configuration builder ends the start with exit code 101', async () => {
  const desktop = await launchDesktop({ env: { QLS_TEST_FAIL_CONTEXT: '1' }, waitForPage: false });
  try {
    const { code } = await desktop.exited;
    assert.equal(code, 101);
    assert.match(desktop.stderr(), /generated application context failed during its creation/);
  } finally {
    await desktop.cleanUp();
  }
});

test('a start without a display ends with exit code 101', async () => {
  const desktop = await launchDesktop({ env: { DISPLAY: '' }, waitForPage: false });
  try {
    const { code } = await desktop.exited;
    assert.equal(code, 101);
    assert.match(desktop.stderr(), /^error while running Quorrelstead desktop: /m);
  } finally {
    await desktop.cleanUp();
  }
});

test('closing the window ends the process normally', async () => {
  const desktop = await launchDesktop();
  assert.deepEqual(await desktop.close(), { code: 0, signal: null });
});
