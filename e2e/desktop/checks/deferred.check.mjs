// A command that answers minutes later (the sign-in wait) does not hold up the others.
import assert from 'node:assert/strict';
import net from 'node:net';
import { after, before, test } from 'node:test';

import { launchDesktop, waitFor } from '../harness.mjs';

let desktop;
before(async () => { desktop = await launchDesktop(); });
after(async () => { await desktop?.cleanUp(); });

function callBack(port, query) {
  return new Promise((resolve, reject) => {
    const socket = net.createConnection({ host: '127.0.0.1', port }, () => {
      socket.end(`GET /auth/callback?${query} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`);
    });
    let answer = '';
    socket.on('data', (chunk) => { answer += chunk; });
    socket.on('end', () => resolve(answer));
    socket.on('error', reject);
  });
}

test('a deferred answer arrives while other commands are answered', async () => {
  const prepared = await desktop.invoke('sso_prepare', { startUrl: 'https://id.example/start' });
  assert.equal(typeof prepared.port, 'number');

  await desktop.evaluate(`
    window.waitAnswer = null;
    window.__QUORRELSTEAD_IPC__.invoke('sso_wait', { port: ${prepared.port} })
      .then((value) => { window.waitAnswer = { value }; }, (error) => { window.waitAnswer = { error }; });`);
  for (let i = 0; i < 3; i += 1) assert.equal(await desktop.invoke('is_wsl_environment'), false);
  assert.equal(await desktop.evaluate('return window.waitAnswer;'), null);

  const page = await callBack(prepared.port, 'code=abc123');
  assert.match(page, /^HTTP\/1\.1 200/);
  const answer = await waitFor(() => desktop.evaluate('return window.waitAnswer;'), { what: 'the wait to answer' });
  assert.deepEqual(answer, { value: { code: 'abc123', error: null, cancelled: false } });
});
