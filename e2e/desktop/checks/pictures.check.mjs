// A picture on the system clipboard reaches the map through the shell in the real desktop window:
// the page asks the shell's clipboard when a paste carries no file, and the picture lands on the
// selected node, sealed and uploaded to the service at the build's default address.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { deflateSync } from 'node:zlib';

import { waitFor } from '../harness.mjs';
import { windowWithServiceAtDefaultAddress } from '../windowAtDefaultAddress.mjs';

const session = windowWithServiceAtDefaultAddress();

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/** An opaque RGBA PNG of the given size in two colours. */
function png(width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = [];
  for (let y = 0; y < height; y++) {
    rows.push(0);
    for (let x = 0; x < width; x++) rows.push(x < width / 2 ? 220 : 30, 90, x < width / 2 ? 40 : 200, 255);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.from(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** Puts the file on the window's clipboard as a picture; xclip keeps serving it in the background. */
async function copyPicture(file) {
  await new Promise((resolve, reject) => {
    const copy = spawn('xclip', ['-selection', 'clipboard', '-t', 'image/png', '-i', file], {
      env: { ...process.env, DISPLAY: session.desktop.display },
      stdio: 'ignore',
    });
    copy.once('error', reject);
    copy.once('exit', (code) => (code === 0 ? resolve() : reject(new Error(`xclip exited with ${code}`))));
  });
}

test('a clipboard picture pasted onto the map becomes the selected node’s picture', async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'qls-clipboard-'));
  try {
    const file = path.join(folder, 'clip.png');
    await writeFile(file, png(120, 40));
    await session.steps.registerAndReachVaults(`clip-${Date.now().toString(36)}`, 'correct horse battery staple');
    await session.steps.createFirstVault('Clipboard');
    await copyPicture(file);

    // A paste without a file in it makes the page ask the shell's clipboard.
    await session.desktop.evaluate(`document.body.dispatchEvent(new ClipboardEvent('paste', { bubbles: true, cancelable: true })); return true;`);
    await waitFor(() => session.steps.exists('[data-node="root"] image.mm-node-image'), { what: 'the pasted picture on the root', timeoutMs: 30_000 });
    const picture = await session.desktop.evaluate(`const image = document.querySelector('[data-node="root"] image.mm-node-image');
      return { width: image.getAttribute('width'), height: image.getAttribute('height'), title: image.textContent };`);
    // 120 × 40 is 3 : 1, shown at 64 px on its long side (the short side at least 24 px).
    assert.deepEqual(picture, { width: '64', height: '24', title: 'pasted-image.png' });
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});
