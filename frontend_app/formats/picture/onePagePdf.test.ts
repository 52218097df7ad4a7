import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { placePicture, writeOnePagePdf } from './onePagePdf';

// 120 × 80 pixels: the left half red, the right half blue.
const JPEG = new Uint8Array(readFileSync(new URL('../testing/red-blue-120x80.jpg', import.meta.url)));
const TITLE = 'Plan (Q1) \\ Überblick — 😀';

let folder: string;
let pdfPath: string;
let pdf: Uint8Array;

beforeAll(() => {
  folder = mkdtempSync(join(tmpdir(), 'qls-pdf-'));
  pdfPath = join(folder, 'map.pdf');
  pdf = writeOnePagePdf(JPEG, 120, 80, TITLE);
  writeFileSync(pdfPath, pdf);
});

afterAll(() => rmSync(folder, { recursive: true, force: true }));

function run(command: string, args: string[]): { status: number | null; stdout: string; stderr: string } {
  const result = spawnSync(command, args, { encoding: 'latin1' });
  if (result.error) throw result.error;
  return result;
}

/** Pixel (r, g, b) of a binary PPM. */
function ppmReader(bytes: Buffer): { width: number; height: number; at: (x: number, y: number) => number[] } {
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.toString('latin1', 0, 40))!;
  const width = Number(header[1]);
  const offset = header[0].length;
  return {
    width,
    height: Number(header[2]),
    at: (x, y) => [...bytes.subarray(offset + (y * width + x) * 3, offset + (y * width + x) * 3 + 3)],
  };
}

describe('one-page PDF', () => {
  it('passes qpdf --check: objects, stream lengths and cross-references are exact', () => {
    const check = run('qpdf', ['--check', pdfPath]);
    expect(check.stderr).toBe('');
    expect(check.stdout).toContain('No syntax or stream encoding errors found');
    expect(check.status).toBe(0);
  });

  it('is one A4 landscape page carrying the escaped title', () => {
    const info = run('pdfinfo', [pdfPath]);
    expect(info.status).toBe(0);
    expect(info.stdout).toMatch(/^Pages:\s+1$/m);
    expect(info.stdout).toMatch(/^Page size:\s+841\.89 x 595\.28 pts/m);
    expect(info.stdout).toMatch(/^Title:\s+Plan \(Q1\) \\ /m);
    expect(info.stdout).toMatch(/^Creator:\s+Quill Moss$/m);
  });

  it('renders the picture centred inside the margins, the right way round', () => {
    const render = spawnSync('pdftoppm', ['-r', '36', '-singlefile', pdfPath]);
    expect(render.status).toBe(0);
    const page = ppmReader(render.stdout);
    expect([page.width, page.height]).toEqual([421, 298]);
    expect(page.at(2, 2)).toEqual([255, 255, 255]);
    const [redR, , redB] = page.at(Math.round(page.width * 0.25), page.height / 2);
    const [blueR, , blueB] = page.at(Math.round(page.width * 0.75), page.height / 2);
    expect(redR! > 180 && redB! < 90).toBe(true);
    expect(blueB! > 180 && blueR! < 90).toBe(true);
  });

  it('writes the placement into the content stream in shortest decimals', () => {
    expect(Buffer.from(pdf).toString('latin1')).toContain('\nq 805.89 0 0 537.26 18 29.01 cm /I Do Q\n');
  });

  it.each([
    [120, 80, { width: 805.89, height: 537.26, x: 18, y: 29.01 }],
    [80, 400, { width: 111.86, height: 559.28, x: 365.02, y: 18 }],
    [4685, 3415, { width: 767.27, height: 559.28, x: 37.31, y: 18 }],
  ])('places a %i × %i picture within 18 pt of the page edges', (width, height, expected) => {
    expect(placePicture(width, height)).toEqual(expected);
  });
});
