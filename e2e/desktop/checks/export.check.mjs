// Exports from the editor in the real desktop window: the page hands each file to the shell,
// the native save dialog (answered here) picks the folder, and the file lands there whole.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdir, readdir, readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchDesktop, startService, waitFor } from '../harness.mjs';
import { pageSteps } from '../pageSteps.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const { strFromU8, unzipSync } = createRequire(path.join(repoRoot, 'frontend_app/package.json'))('fflate');

const USERNAME = `export-${Date.now().toString(36)}`;
const PASSWORD = 'correct horse battery staple';

let desktop;
let service;
let steps;
before(async () => {
  service = await startService();
  desktop = await launchDesktop();
  steps = pageSteps(desktop);
  // The desktop page keeps its service address under this key, and only signing in with a
  // password resets it: registering here talks to this check's own service on a free port.
  await desktop.evaluate(`localStorage.setItem('quorrelstead-server-url', ${JSON.stringify(service.baseURL)});`);
});
after(async () => {
  try {
    await desktop?.close();
  } finally {
    await service?.stop();
  }
});

/** Picks an export, answers the save dialog with `folder`, and answers the file that arrived. */
async function exportThroughDialog(entry, folder, extension) {
  await steps.press('Export');
  await steps.press(entry);
  await desktop.answerFileDialog({ folder });
  const name = await waitFor(async () => (await readdir(folder)).find((file) => file.endsWith(extension)), {
    what: `the ${extension} file`,
  });
  const saved = path.join(folder, name);
  // The editor confirms a file saved through the dialog with its path.
  await waitFor(
    () => desktop.evaluate(`const toast = document.querySelector('[role="status"]')?.textContent ?? '';
      return toast.startsWith('Saved') && toast.endsWith(${JSON.stringify(saved)});`),
    { what: 'the saved toast' },
  );
  return saved;
}

test('an XMind and a PDF export are saved whole where the dialog says', async () => {
  await steps.registerAndReachVaults(USERNAME, PASSWORD);
  await steps.createFirstVault('Harbour plan');

  const xmindFolder = path.join(desktop.home, 'xmind-exports');
  await mkdir(xmindFolder);
  const xmind = await exportThroughDialog('XMind (.xmind)', xmindFolder, '.xmind');
  assert.match(path.basename(xmind), /^Harbour plan.*\.xmind$/);
  // A whole archive: its directory at the end is read, and every entry inflates.
  const entries = unzipSync(new Uint8Array(await readFile(xmind)));
  assert.deepEqual(Object.keys(entries), ['content.json', 'META-INF/manifest.xml']);
  const [sheet] = JSON.parse(strFromU8(entries['content.json']));
  assert.equal(sheet.rootTopic.title, 'Harbour plan');

  const pdfFolder = path.join(desktop.home, 'pdf-exports');
  await mkdir(pdfFolder);
  const pdf = await exportThroughDialog('PDF document', pdfFolder, '.pdf');
  // qpdf reads the cross-reference table at the file's end against every object's offset.
  const check = spawnSync('qpdf', ['--check', pdf], { encoding: 'utf8' });
  assert.equal(check.status, 0, check.stdout + check.stderr);
  assert.match(spawnSync('pdfinfo', [pdf], { encoding: 'utf8' }).stdout, /^Pages:\s+1$/m);
});

test('a vault file downloaded from the Vault files panel lands whole where the dialog says, and the panel names it', async () => {
  const folder = path.join(desktop.home, 'vault-files');
  await mkdir(folder);
  await desktop.evaluate(`document.querySelector('button[title^="Vault files"]').click();`);
  await waitFor(() => steps.exists('[data-testid="vault-file-picker"]'), { what: 'the Vault files panel' });
  await desktop.evaluate(`
    const picker = document.querySelector('[data-testid="vault-file-picker"]');
    const chosen = new DataTransfer();
    chosen.items.add(new File(['marigold seeds'], 'seeds.txt', { type: 'text/plain' }));
    picker.files = chosen.files;
    picker.dispatchEvent(new Event('change', { bubbles: true }));`);
  await waitFor(() => steps.exists('[data-file-id]'), { what: 'the uploaded file', timeoutMs: 60_000 });

  await desktop.evaluate(`[...document.querySelectorAll('[data-file-id] button')].find((b) => b.textContent.trim() === 'Download').click();`);
  await desktop.answerFileDialog({ folder });
  const saved = path.join(folder, 'seeds.txt');
  await waitFor(
    () => desktop.evaluate(`return document.querySelector('[role="dialog"] [role="status"]')?.textContent === ${JSON.stringify(`Saved — ${saved}`)};`),
    { what: 'the panel to name the saved file' },
  );
  assert.equal(await readFile(saved, 'utf8'), 'marigold seeds');
});
