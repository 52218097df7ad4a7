// The command bridge between the page and the shell, the capability on plugin
// commands, and what the page may and may not reach.
import assert from 'node:assert/strict';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchDesktop, PageError, waitFor } from '../harness.mjs';

let desktop;
before(async () => { desktop = await launchDesktop(); });
after(async () => { await desktop?.cleanUp(); });

async function rejection(call) {
  try {
    await call;
  } catch (error) {
    if (error instanceof PageError) return error.value;
    throw error;
  }
  assert.fail('the call was expected to be rejected');
}

test('a shell command resolves with its JSON answer; an unknown one rejects with a string', async () => {
  assert.equal(await desktop.invoke('is_wsl_environment'), false);
  assert.ok(Array.isArray(await desktop.invoke('list_local_vaults')));
  const failure = await rejection(desktop.invoke('Is_Wsl_Environment'));
  assert.equal(typeof failure, 'string');
  assert.match(failure, /Is_Wsl_Environment/);
});

test('malformed commands answer string failures and the shell keeps answering', async () => {
  const failures = await desktop.evaluate(`
    const bridge = window.__QUORRELSTEAD_IPC__;
    const calls = [
      bridge.invoke('update_local_vault_meta', { id: 'v', maxVersions: 1.5 }),
      bridge.invoke('save_local_vault_blob', { id: 'v', blob: 'AAEC' }),
      bridge.invoke('sso_cancel', { port: 70000 }),
      bridge.invoke('get_local_vault_detail', new Uint8Array([1, 2, 3])),
      bridge.invoke('plugin:webview|set_webview_zoom', { value: 'big' }),
      bridge.invoke('plugin:image|rgba', { rid: 999 }),
      bridge.invoke('plugin:shell|open', { path: 'file:///etc/passwd' }),
    ];
    return Promise.all(calls.map((call) => call.then(() => 'resolved', (value) => typeof value)));`);
  assert.deepEqual(failures, Array(7).fill('string'));
  assert.equal(await desktop.invoke('is_wsl_environment'), false);
});

test('plugin commands pass only through the capability', async () => {
  const before = await desktop.evaluate('return innerWidth;');
  assert.equal(await desktop.invoke('plugin:webview|set_webview_zoom', { label: 'main', value: 1.5 }), null);
  assert.equal(await desktop.evaluate('return innerWidth;'), Math.round(before / 1.5));
  await desktop.invoke('plugin:webview|set_webview_zoom', { value: 1 });

  for (const refused of ['plugin:clipboard-manager|write_text', 'plugin:window|set_title', 'plugin:fs|not_a_command']) {
    assert.match(await rejection(desktop.invoke(refused, { title: 'x' })), /not allowed/, refused);
  }
  // Granted, but nothing in this application carries it out.
  assert.match(await rejection(desktop.invoke('plugin:window|title')), /not supported/);
  assert.match(await rejection(desktop.invoke('plugin:fs|read_file', { path: '/etc/hostname' })), /forbidden path/);
});

test('a page that is not the application reaches no command', async () => {
  // A forged request without the bridge's token.
  const forged = await desktop.evaluate(`
    const response = await fetch('quorrelstead-ipc://localhost/is_wsl_environment',
      { method: 'POST', headers: { 'content-type': 'application/json' }, body: '{}' });
    return [response.status, await response.json()];`);
  assert.equal(forged[0], 400);
  assert.match(forged[1], /refused/);
  // Frames inside the page get no bridge.
  const framed = await desktop.evaluate(`
    const frame = document.createElement('iframe');
    frame.src = '/index.html';
    const loaded = new Promise((resolve) => { frame.onload = resolve; });
    document.body.append(frame);
    await loaded;
    const bridge = frame.contentWindow.__QUORRELSTEAD_IPC__;
    frame.remove();
    return typeof bridge;`);
  assert.equal(framed, 'undefined');
});

test('the window stays on the application; outside links go to the default handler', async () => {
  await desktop.load('https://example.com/');
  await desktop.evaluate(`
    for (const [href, target] of [['https://example.com/docs', '_blank'], ['mailto:help@example.com', '_blank'],
                                  ['https://example.com/here', ''], ['file:///etc/passwd', '_blank'],
                                  ['data:text/html,<p>x</p>', '']]) {
      const link = Object.assign(document.createElement('a'), { href, target, textContent: 'link' });
      document.body.append(link);
      link.click();
      link.remove();
    }`);
  const opened = await waitFor(async () => {
    const addresses = await desktop.openedAddresses();
    return addresses.length >= 3 && addresses;
  }, { what: 'the default handler to be called' });
  assert.deepEqual(opened.sort(), ['https://example.com/docs', 'https://example.com/here', 'mailto:help@example.com']);
  assert.match((await desktop.window()).uri, /^quorrelstead:\/\/localhost\//);
});

test('a window the page opens on a click goes to the default handler instead', async () => {
  await desktop.evaluate(`
    const button = document.createElement('button');
    button.id = 'open-elsewhere';
    button.style.cssText = 'position:fixed;left:0;top:0;width:120px;height:120px;z-index:2147483647';
    button.onclick = () => { window.openedWindow = window.open('https://example.com/popup', '_blank', 'noopener,noreferrer'); };
    document.body.append(button);`);
  await desktop.click(60, 60);
  await waitFor(async () => (await desktop.openedAddresses()).includes('https://example.com/popup'),
    { what: 'the popup address at the default handler' });
  assert.equal(await desktop.evaluate("document.getElementById('open-elsewhere').remove(); return window.openedWindow;"), null);
  assert.match((await desktop.window()).uri, /^quorrelstead:\/\/localhost\//);
});

test('an image on the system clipboard reaches the page as its size and RGBA pixels', async () => {
  assert.equal(typeof await rejection(desktop.invoke('plugin:clipboard-manager|read_image')), 'string');
  // The page itself puts a 3 × 2 picture on the clipboard (a real click allows it).
  await desktop.evaluate(`
    const canvas = Object.assign(document.createElement('canvas'), { width: 3, height: 2 });
    const context = canvas.getContext('2d');
    context.fillStyle = 'rgb(255, 0, 0)';
    context.fillRect(0, 0, 3, 2);
    context.fillStyle = 'rgb(0, 0, 255)';
    context.fillRect(2, 1, 1, 1);
    const picture = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    const button = Object.assign(document.createElement('button'), { id: 'copy-picture' });
    button.style.cssText = 'position:fixed;left:0;top:0;width:120px;height:120px;z-index:2147483647';
    button.onclick = () => { window.copied = navigator.clipboard.write([new ClipboardItem({ 'image/png': picture })]); };
    document.body.append(button);`);
  await desktop.click(60, 60);
  await desktop.evaluate("await window.copied; document.getElementById('copy-picture').remove();");
  const rid = await desktop.invoke('plugin:clipboard-manager|read_image');
  assert.deepEqual(await desktop.invoke('plugin:image|size', { rid }), { width: 3, height: 2 });
  const red = [255, 0, 0, 255];
  assert.deepEqual(await desktop.invoke('plugin:image|rgba', { rid }), [...red, ...red, ...red, ...red, ...red, 0, 0, 255, 255]);
});

test('a raw body reaches the shell with its x-file-name header', async () => {
  const folder = path.join(desktop.home, 'exports');
  await mkdir(folder);
  await desktop.evaluate(`
    const name = new TextEncoder().encode('plan \u2014 v2.md');
    window.saveAnswer = null;
    window.__QUORRELSTEAD_IPC__.invoke('save_export_file', new Uint8Array([0, 1, 2, 255]),
        { headers: { 'x-file-name': btoa(String.fromCharCode(...name)) } })
      .then((value) => { window.saveAnswer = { value }; }, (error) => { window.saveAnswer = { error }; });`);
  await desktop.answerFileDialog({ folder });
  const answer = await waitFor(() => desktop.evaluate('return window.saveAnswer;'), { what: 'the save to answer' });
  const saved = path.join(folder, 'plan \u2014 v2.md');
  assert.deepEqual(answer, { value: saved });
  assert.deepEqual([...(await readFile(saved))], [0, 1, 2, 255]);
});
