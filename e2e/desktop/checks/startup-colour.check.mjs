// The window shows the configured background from the moment it maps, before the page paints.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { after, test } from 'node:test';

import { launchDesktop, waitFor } from '../harness.mjs';
import { windowPixels } from '../windowPixels.mjs';

const BACKGROUND = [0x0f, 0x17, 0x2a];
// GTK's own dark theme colour, which a window without a background of its own shows.
const THEME_GREY = [0x35, 0x35, 0x35];

let desktop;
after(async () => { await desktop?.cleanUp(); });

const visibleWindow = (display) =>
  new Promise((resolve) => {
    execFile('xdotool', ['search', '--onlyvisible', '--class', 'quorrelstead'], { env: { ...process.env, DISPLAY: display } },
      (error, stdout) => resolve(error ? null : stdout.split('\n').find(Boolean) ?? null));
  });

const share = (pixels, colour) => pixels.filter((p) => p.every((c, i) => Math.abs(c - colour[i]) <= 2)).length / pixels.length;

test('from its first frame on, the window is the configured background, never the theme grey', async () => {
  desktop = await launchDesktop({ waitForPage: false });
  // The private X server ends with its last client: one that stays connected lets the check look
  // for the window as often as it likes before the shell has connected.
  const keeper = spawn('xev', ['-root', '-event', 'substructure'], { env: { ...process.env, DISPLAY: desktop.display }, stdio: 'ignore' });
  after(() => keeper.kill());
  // Let the keeper connect first; the shell takes far longer than this to map its window.
  await new Promise((resolve) => setTimeout(resolve, 200));
  const id = await waitFor(() => visibleWindow(desktop.display), { what: 'the window to map', intervalMs: 10, timeoutMs: 60_000 });
  // Frames from the moment of mapping until the page has had time to paint.
  const frames = [];
  const until = Date.now() + 2000;
  while (Date.now() < until) frames.push(await windowPixels(desktop.display, id, { step: 8 }));
  assert.ok(frames.length > 0);
  for (const [index, frame] of frames.entries()) {
    assert.equal(share(frame.pixels, THEME_GREY), 0, `frame ${index} shows the theme grey`);
  }
  assert.ok(share(frames[0].pixels, BACKGROUND) > 0.9, 'the first frame is the configured background');
});
