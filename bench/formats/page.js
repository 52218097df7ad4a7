// Runs inside Chromium: every import and export row on a 10,000-node map, and
// the PNG and PDF of a 2,000-node drawing, each beside a yardstick.
import { exportFormats, importFormats } from '../../frontend_app/formats/formatTables';
import { readMapImport } from '../../frontend_app/formats/mapImport';
import { exportPdfBlob } from '../../frontend_app/formats/picture/pictureExports';
import { rasterizeMapSvg } from '../../frontend_app/formats/picture/rasterizeMapSvg';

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

function drawing(nodeCount) {
  const columns = 50;
  const parts = [];
  const links = [];
  for (let i = 0; i < nodeCount; i++) {
    const x = (i % columns) * 180;
    const y = Math.floor(i / columns) * 60;
    parts.push(
      `<g class="mm-node"><rect x="${x}" y="${y}" width="150" height="36" rx="8" fill="var(--mm-node-fill, #1e293b)" stroke="var(--mm-node-stroke, #334155)"/>` +
        `<text x="${x + 10}" y="${y + 22}" fill="var(--mm-node-text, #e2e8f0)" font-size="13">Topic ${i}</text></g>`,
    );
    if (i > 0) {
      const p = Math.floor((i - 1) / 4);
      links.push(`<path d="M ${(p % columns) * 180 + 150} ${Math.floor(p / columns) * 60 + 18} L ${x} ${y + 18}" stroke="var(--mm-connection, #7c3aed)" fill="none"/>`);
    }
  }
  document.body.innerHTML = `<svg id="map" xmlns="http://www.w3.org/2000/svg" width="1200" height="800"><g transform="translate(0, 0)"><g class="mm-connections">${links.join('')}</g><g class="mm-nodes">${parts.join('')}</g></g></svg>`;
  return document.getElementById('map');
}

async function pictureRuns(runs) {
  const svg = drawing(2_000);
  const png = [];
  const pdf = [];
  const yardstick = [];
  let size = '';
  for (let run = 0; run < runs; run++) {
    png.push(
      (
        await time(async () => {
          const canvas = await rasterizeMapSvg(svg, 'v1', new Date().toISOString());
          size = `${canvas.width}x${canvas.height}`;
          return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        })
      ).ms,
    );
    pdf.push((await time(() => exportPdfBlob(svg, 'Benchmark', 'v1', new Date().toISOString()))).ms);
    // Yardstick: encoding a blank canvas of the same size, the part no export can avoid.
    const [w, h] = size.split('x').map(Number);
    const blank = document.createElement('canvas');
    blank.width = w;
    blank.height = h;
    blank.getContext('2d').fillRect(0, 0, w, h);
    yardstick.push((await time(() => new Promise((resolve) => blank.toBlob(resolve, 'image/png')))).ms);
  }
  return { size, pngMs: median(png), pdfMs: median(pdf), yardstick: median(yardstick) };
}

window.runBench = async (runs) => ({ formats: await formatRuns(runs), pictures: await pictureRuns(runs) });
