// Sign-in through an identity provider in the real desktop shell. The shell opens the provider's
// start address with the system's default browser (a recording stand-in); the test then does
// what the browser would: it follows the service's redirects through the test identity
// provider's page back to the shell's loopback listener. The page redeems the code it got.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchDesktop, PageError, startService, waitFor } from '../harness.mjs';

let desktop;
let service;
before(async () => {
  service = await startService();
  desktop = await launchDesktop();
});
after(async () => {
  try {
    // A closed window lets the web view's helper processes finish before the home folder goes.
    await desktop?.close();
  } finally {
    await service?.stop();
  }
});

function locationOf(response, base) {
  assert.equal(response.status, 302, `expected a redirect from ${response.url}`);
  return new URL(response.headers.get('location'), base);
}

// The browser's part: start address → provider page → signed in as `user` → service → loopback.
async function followAsBrowser(address, user) {
  const authorize = locationOf(await fetch(address, { redirect: 'manual' }), address);
  assert.equal((await fetch(authorize)).status, 200);
  const form = new URLSearchParams(authorize.search);
  form.set('user', user);
  form.set('action', 'approve');
  const providerReturn = locationOf(await fetch(authorize, { method: 'POST', body: form, redirect: 'manual' }), address);
  const loopback = locationOf(await fetch(providerReturn, { redirect: 'manual' }), address);
  assert.match(loopback.href, /^http:\/\/127\.0\.0\.1:\d+\/auth\/callback\?code=[\w-]+$/);
  const landing = await fetch(loopback);
  return { status: landing.status, page: await landing.text() };
}

// Starts `sso_wait` in the page; its answer lands in window.waitAnswer.
async function startWait(port) {
  await desktop.evaluate(`
    window.waitAnswer = null;
    window.__QUORRELSTEAD_IPC__.invoke('sso_wait', { port: ${port} })
      .then((value) => { window.waitAnswer = { value }; }, (error) => { window.waitAnswer = { error }; });`);
}

const waitAnswer = () => waitFor(() => desktop.evaluate('return window.waitAnswer;'), { what: 'the wait to answer' });

function redeemFromPage(code) {
  return desktop.evaluate(`
    const response = await fetch(${JSON.stringify(`${service.baseURL}/api/oidc/handoff`)}, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ code: ${JSON.stringify(code)} }),
    });
    return { status: response.status, body: await response.json() };`);
}

test('a desktop sign-in returns through the loopback listener with a code the page redeems once', async () => {
  const startUrl = `${service.baseURL}/api/oidc/local/start`;
  const prepared = await desktop.invoke('sso_prepare', { startUrl });
  const callback = `http://127.0.0.1:${prepared.port}/auth/callback`;
  assert.equal(prepared.url, `${startUrl}?return_to=${encodeURIComponent(callback)}`);
  assert.equal(prepared.opened, true);
  const opened = await waitFor(async () => (await desktop.openedAddresses()).includes(prepared.url), {
    what: 'the browser to be given the start address',
  });
  assert.ok(opened);

  await startWait(prepared.port);
  const landing = await followAsBrowser(prepared.url, 'desktop-ada');
  assert.equal(landing.status, 200);
  assert.match(landing.page, /You are signed in\. You can close this tab and return to Quorrelstead\./);

  const { value } = await waitAnswer();
  assert.equal(value.error, null);
  assert.equal(value.cancelled, false);
  const first = await redeemFromPage(value.code);
  assert.equal(first.status, 200);
  assert.equal(first.body.enrol, true);
  assert.equal(typeof first.body.access_token, 'string');
  const again = await redeemFromPage(value.code);
  assert.equal(again.status, 400);
  assert.equal(again.body.error, 'This sign-in code is invalid or has expired');

  // The one-shot listener is gone, even though the "browser" it opened may still run.
  await assert.rejects(fetch(`${callback}?code=late`));
});

test('sso_cancel ends a waiting sign-in while other commands stay answered', async () => {
  const prepared = await desktop.invoke('sso_prepare', { startUrl: `${service.baseURL}/api/oidc/local/start` });
  await startWait(prepared.port);
  assert.equal(await desktop.invoke('is_wsl_environment'), false);
  assert.equal(await desktop.evaluate('return window.waitAnswer;'), null);

  assert.equal(await desktop.invoke('sso_cancel', { port: prepared.port }), null);
  assert.deepEqual(await waitAnswer(), { value: { code: null, error: null, cancelled: true } });
  await assert.rejects(desktop.invoke('sso_wait', { port: prepared.port }), (error) => {
    assert.ok(error instanceof PageError);
    assert.equal(error.value, 'that sign-in is not waiting for a browser');
    return true;
  });
});

test('a start address that is not https is refused before any browser opens', async () => {
  const before = (await desktop.openedAddresses()).length;
  await assert.rejects(desktop.invoke('sso_prepare', { startUrl: 'http://example.org/start' }), (error) => {
    assert.equal(error.value, 'the sign-in address must use https');
    return true;
  });
  assert.equal((await desktop.openedAddresses()).length, before);
});

test('the sign-in page signs in through the system browser and leads a new identity to enrolment', async () => {
  // Point the page at this test's service and start again on the sign-in page.
  await desktop.evaluate(`
    localStorage.setItem('quorrelstead-server-url', ${JSON.stringify(service.baseURL)});
    setTimeout(() => location.reload(), 0);`);
  const label = 'Continue with Test identity provider';
  await waitFor(
    () => desktop.evaluate(`return [...document.querySelectorAll('button')].some((b) => b.textContent === ${JSON.stringify(label)});`),
    { what: 'the provider button' },
  );
  const openedBefore = (await desktop.openedAddresses()).length;
  await desktop.evaluate(`
    [...document.querySelectorAll('button')].find((b) => b.textContent === ${JSON.stringify(label)}).click();`);

  const address = await waitFor(async () => (await desktop.openedAddresses())[openedBefore], {
    what: 'the browser to be given the start address',
  });
  assert.ok(address.startsWith(`${service.baseURL}/api/oidc/local/start?return_to=http%3A%2F%2F127.0.0.1%3A`));
  const landing = await followAsBrowser(address, 'desktop-grace');
  assert.equal(landing.status, 200);

  await waitFor(async () => (await desktop.evaluate('return location.pathname;')) === '/sso/finish', {
    what: 'the enrolment page',
  });
  const stored = JSON.parse(await desktop.evaluate("return localStorage.getItem('quorrelstead-auth');"));
  assert.equal(typeof stored.state.accessToken, 'string');
});
