// Password sign-in in the real desktop window. The sign-in page stores the build's default
// service address before every password sign-in, so the service runs at that address (the
// stand-in's port 8787) for this check.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { DEFAULT_SERVICE, waitFor } from '../harness.mjs';
import { KEY_WORK_MS } from '../pageSteps.mjs';
import { windowWithServiceAtDefaultAddress } from '../windowAtDefaultAddress.mjs';

const USERNAME = `desk-${Date.now().toString(36)}`;
const PASSWORD = 'correct horse battery staple';

const session = windowWithServiceAtDefaultAddress();

/** Signs in with the password on the sign-in page, starting signed out. */
async function signIn(password) {
  await session.steps.goTo('/login');
  await waitFor(() => session.steps.exists('input[placeholder="your_username"]'), { what: 'the sign-in form' });
  await session.steps.fill('input[placeholder="your_username"]', USERNAME);
  await session.steps.fill('input[placeholder="••••••••••••"]', password);
  await session.steps.press('Sign in');
}

const storedAuth = async () => JSON.parse((await session.desktop.evaluate("return localStorage.getItem('quorrelstead-auth');")) ?? 'null')?.state;

test('register, then sign in with the password and reach the vault list', async () => {
  assert.equal(session.service.baseURL, DEFAULT_SERVICE);
  await session.steps.registerAndReachVaults(USERNAME, PASSWORD);

  // Signed out: the stored session goes, and the program starts again on the sign-in page.
  await session.desktop.evaluate("localStorage.removeItem('quorrelstead-auth'); localStorage.removeItem('quorrelstead-server-url');");
  await signIn(PASSWORD);
  await session.steps.reach('/vaults', 'the vault list after signing in', KEY_WORK_MS);

  assert.equal(await session.desktop.evaluate("return localStorage.getItem('quorrelstead-server-url');"), DEFAULT_SERVICE);
  const stored = await storedAuth();
  assert.equal(stored.username, USERNAME);
  assert.equal(typeof stored.accessToken, 'string');
  assert.equal(await session.desktop.evaluate('return document.body.textContent.includes(' + JSON.stringify(PASSWORD) + ');'), false);
});

test('a wrong password keeps the window on the sign-in page with the service text', async () => {
  await session.desktop.evaluate("localStorage.removeItem('quorrelstead-auth');");
  await signIn('not the right password');
  const shown = await waitFor(() => session.desktop.evaluate(`return document.querySelector('[role="alert"]')?.textContent ?? null;`), {
    what: 'the refusal',
    timeoutMs: 60_000,
  });
  assert.equal(shown, 'Invalid username or password');
  assert.equal(await session.steps.pathname(), '/login');
});
