// Password sign-in in the real desktop window. The sign-in page stores the build's default
// service address before every password sign-in, so the service runs at that address (the
// stand-in's port 8787) for this check.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchDesktop, startService, waitFor } from '../harness.mjs';

const DEFAULT_SERVICE = 'http://127.0.0.1:8787';
const USERNAME = `desk-${Date.now().toString(36)}`;
const PASSWORD = 'correct horse battery staple';

let desktop;
let service;
before(async () => {
  service = await startService({ args: ['--port', '8787'] });
  desktop = await launchDesktop();
});
after(async () => {
  try {
    await desktop?.close();
  } finally {
    await service?.stop();
  }
});

// Moves the page's router to `path` without reloading, as a link would.
const goTo = (path) =>
  desktop.evaluate(`history.pushState(null, '', ${JSON.stringify(path)}); dispatchEvent(new PopStateEvent('popstate'));`);

const pathname = () => desktop.evaluate('return location.pathname;');

// Types into a controlled field the way a user does: the native setter, then an input event.
function fillScript(placeholder, value) {
  return `{
    const field = document.querySelector('input[placeholder=${JSON.stringify(placeholder)}]');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, ${JSON.stringify(value)});
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }`;
}

async function pressWhenEnabled(label) {
  const find = `[...document.querySelectorAll('button')].find((b) => b.textContent === ${JSON.stringify(label)})`;
  await waitFor(() => desktop.evaluate(`const b = ${find}; return !!b && !b.disabled;`), { what: `the "${label}" button` });
  await desktop.evaluate(`${find}.click();`);
}

const storedAuth = async () => JSON.parse((await desktop.evaluate("return localStorage.getItem('quorrelstead-auth');")) ?? 'null')?.state;

test('register, then sign in with the password and reach the vault list', async () => {
  assert.equal(service.baseURL, DEFAULT_SERVICE);
  // The start page redirects to /login on its own; moving on before that redirect lands would be undone by it.
  await waitFor(async () => (await desktop.evaluate('return location.pathname;')) === '/login', { what: 'the sign-in page' });
  await goTo('/register');
  await waitFor(() => desktop.evaluate(`return !!document.querySelector('input[placeholder="min. 12 characters"]');`), {
    what: 'the registration form',
  });
  await desktop.evaluate(`
    ${fillScript('your_username', USERNAME)}
    ${fillScript('min. 12 characters', PASSWORD)}
    ${fillScript('••••••••••••', PASSWORD)}
    document.querySelector('input[type="checkbox"]').click();`);
  await pressWhenEnabled('Create account');
  await waitFor(async () => (await pathname()) === '/vaults', { what: 'the vault list after registering', timeoutMs: 60_000 });

  // Signed out: the stored session goes, and the program starts again on the sign-in page.
  await desktop.evaluate("localStorage.removeItem('quorrelstead-auth'); localStorage.removeItem('quorrelstead-server-url');");
  await goTo('/login');
  await waitFor(() => desktop.evaluate(`return !!document.querySelector('input[placeholder="your_username"]');`), {
    what: 'the sign-in form',
  });
  await desktop.evaluate(`
    ${fillScript('your_username', USERNAME)}
    ${fillScript('••••••••••••', PASSWORD)}`);
  await pressWhenEnabled('Sign in');
  await waitFor(async () => (await pathname()) === '/vaults', { what: 'the vault list after signing in', timeoutMs: 60_000 });

  assert.equal(await desktop.evaluate("return localStorage.getItem('quorrelstead-server-url');"), DEFAULT_SERVICE);
  const stored = await storedAuth();
  assert.equal(stored.username, USERNAME);
  assert.equal(typeof stored.accessToken, 'string');
  assert.equal(await desktop.evaluate('return document.body.textContent.includes(' + JSON.stringify(PASSWORD) + ');'), false);
});

test('a wrong password keeps the window on the sign-in page with the service text', async () => {
  await desktop.evaluate("localStorage.removeItem('quorrelstead-auth');");
  await goTo('/login');
  await waitFor(() => desktop.evaluate(`return !!document.querySelector('input[placeholder="your_username"]');`), {
    what: 'the sign-in form',
  });
  await desktop.evaluate(`
    ${fillScript('your_username', USERNAME)}
    ${fillScript('••••••••••••', 'not the right password')}`);
  await pressWhenEnabled('Sign in');
  const shown = await waitFor(() => desktop.evaluate(`return document.querySelector('[role="alert"]')?.textContent ?? null;`), {
    what: 'the refusal',
    timeoutMs: 60_000,
  });
  assert.equal(shown, 'Invalid username or password');
  assert.equal(await pathname(), '/login');
});
