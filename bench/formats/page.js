// Runs inside Chromium: every import and export row on a 10,000-node map, and
// the PNG and PDF of a 2,000-node map as the editor's Export menu paints it,
// each beside a yardstick.
import { exportFormats, importFormats } from '../../frontend_app/formats/formatTables';
import { readMapImport } from '../../frontend_app/formats/mapImport';
import { exportPdfBlob } from '../../frontend_app/formats/picture/pictureExports';
import { mapDrawing } from '../../frontend_app/formats/testing/browser-harness/drawMap';
import { paintWholeMapPicture } from '../../frontend_app/workspace/editor/exporting/picture/wholeMapPicture';
import { hostileFiles } from '../../frontend_app/formats/testing/hostileFiles';

const READER_OF = { qlstead: 'qlstead', md: 'md', freemind: 'mm', freeplane: 'mm', wisemapping: 'wxml', xmind: 'xmind' };

function buildMap(target) {
  let made = 0;
  const node = (text, depth) => {
    made += 1;
    const n = {
      id: `n${made}`,
      text,
      notes: made % 5 === 0 ? `Note for ${text}\nsecond line` : '',
      collapsed: false,
      color: made % 3 === 0 ? '#3b82f6' : null,
      icons: made % 4 === 0 ? ['Star'] : [],
      checked: made % 6 === 0 ? true : null,
      progress: made % 7 === 0 ? 50 : null,
      startDate: made % 9 === 0 ? '2025-03-01T09:30' : null,
      endDate: null,
      urls: made % 8 === 0 ? [{ url: 'https://example.com/x', label: 'Link' }] : [],
      tags: made % 10 === 0 ? ['alpha'] : [],
      children: [],
    };
    return n;
  };
  const root = node('Benchmark map', 0);
  const queue = [root];
  while (made < target) {
    const parent = queue.shift();
    for (let i = 0; i < 20 && made < target; i++) {
      const child = node(`Topic ${made + 1} with some words`, 1);
      parent.children.push(child);
      queue.push(child);
    }
  }
  return root;
}

async function time(fn) {
  const started = performance.now();
  const result = await fn();
  return { ms: performance.now() - started, result };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function formatRuns(runs) {
  const root = buildMap(10_000);
  const rows = [];
  const copies = [];
  for (let run = 0; run < runs; run++) copies.push((await time(() => JSON.parse(JSON.stringify(root)))).ms);
  const yardstick = median(copies);
  for (const exporter of exportFormats) {
    const importer = importFormats.find((row) => row.id === READER_OF[exporter.id]);
    const exportMs = [];
    const importMs = [];
    let nodes = 0;
    for (let run = 0; run < runs; run++) {
      const copy = structuredClone(root);
      const exported = await time(() => exporter.serialize(copy, 'Benchmark map'));
      exportMs.push(exported.ms);
      const file = new File([exported.result], `bench${exporter.extension}`);
      const imported = await time(() => readMapImport(importer, file));
      importMs.push(imported.ms);
      nodes = 0;
      const pending = [imported.result.document.root];
      while (pending.length) {
        nodes += 1;
        pending.push(...pending.pop().children);
      }
    }
    rows.push({ id: exporter.id, exportMs: median(exportMs), importMs: median(importMs), nodes });
  }
  return { yardstick, rows };
}

/** A fresh 2,000-node map laid out as the editor lays it out, ready to paint. */
function drawnMap(run) {
  const root = buildMap(2_000);
  root.text = `Benchmark map, run ${run}`;
  const drawing = mapDrawing(root);
  return (versionLabel, dateText) => paintWholeMapPicture(drawing, versionLabel, dateText);
}

async function pictureRuns(runs) {
  const png = [];
  const pdf = [];
  const yardstick = [];
  let size = '';
  for (let run = 0; run < runs; run++) {
    const paintPng = drawnMap(`${run}-png`);
    png.push(
      (
        await time(async () => {
          const canvas = await paintPng('v1', new Date().toISOString());
          size = `${canvas.width}x${canvas.height}`;
          return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        })
      ).ms,
    );
    const paintPdf = drawnMap(`${run}-pdf`);
    pdf.push((await time(() => exportPdfBlob(paintPdf, 'Benchmark', 'v1', new Date().toISOString()))).ms);
    // Yardstick: encoding a blank canvas of the same size, the part no export can avoid.
    const [w, h] = size.split('x').map(Number);
    const blank = document.createElement('canvas');
    blank.width = w;
    blank.height = h;
    blank.getContext('2d').fillRect(0, 0, w, h);
    yardstick.push((await time(() => new Promise((resolve) => blank.toBlob(resolve, 'image/png')))).ms);
  }
  return { size, png, pdf, yardstick: median(yardstick) };
}

/** How long each hostile file takes to be refused, and whether it was refused with its own message. */
async function hostileRuns(runs) {
  const rows = [];
  for (const hostile of hostileFiles) {
    const bytes = hostile.bytes();
    const importer = importFormats.find((row) => row.extensions.test(hostile.fileName));
    const refusals = [];
    let message = '';
    for (let run = 0; run < runs; run++) {
      const file = new File([bytes], hostile.fileName);
      const refused = await time(() => readMapImport(importer, file).then(() => 'read', (err) => err.message));
      refusals.push(refused.ms);
      message = refused.result;
    }
    rows.push({ name: hostile.name, bytes: bytes.length, ms: median(refusals), refusedAsExpected: message === hostile.message, message });
  }
  return rows;
}

window.runBench = async (runs) => ({
  formats: await formatRuns(runs),
  hostile: await hostileRuns(runs),
  pictures: await pictureRuns(runs),
});
