// A one-page A4 landscape PDF holding one JPEG picture, written object by
// object with a byte-exact cross-reference table.

const PAGE_WIDTH = 841.89;
const PAGE_HEIGHT = 595.28;
const PAGE_MARGIN = 18;

function round2(value: number): number {
  return Math.round(value * 100) / 100;
}

/** Shortest decimal form: String() of a rounded double has no trailing zeros. */
function num(value: number): string {
  return String(value);
}

export interface PicturePlacement {
  width: number;
  height: number;
  x: number;
  y: number;
}

/** The picture scaled to fit inside the page margins, centred. */
export function placePicture(pixelWidth: number, pixelHeight: number): PicturePlacement {
  const k = Math.min((PAGE_WIDTH - 2 * PAGE_MARGIN) / pixelWidth, (PAGE_HEIGHT - 2 * PAGE_MARGIN) / pixelHeight);
  const width = round2(pixelWidth * k);
  const height = round2(pixelHeight * k);
  return { width, height, x: round2((PAGE_WIDTH - width) / 2), y: round2((PAGE_HEIGHT - height) / 2) };
}

function escapePdfString(text: string): string {
  return text.replace(/[()\\]/g, '\\$&');
}

export function writeOnePagePdf(jpeg: Uint8Array, pixelWidth: number, pixelHeight: number, title: string): Uint8Array {
  const encoder = new TextEncoder();
  const chunks: Uint8Array[] = [];
  let length = 0;
  const offsets: number[] = [];
  const write = (part: string | Uint8Array): void => {
    const bytes = typeof part === 'string' ? encoder.encode(part) : part;
    chunks.push(bytes);
    length += bytes.length;
  };
  const object = (id: number, body: () => void): void => {
    offsets[id] = length;
    write(`${id} 0 obj\n`);
    body();
    write('endobj\n');
  };

  const place = placePicture(pixelWidth, pixelHeight);
  const content = `q ${num(place.width)} 0 0 ${num(place.height)} ${num(place.x)} ${num(place.y)} cm /I Do Q\n`;

  write('%PDF-1.4\n');
  object(1, () => write('<</Type /Catalog /Pages 2 0 R /Info 6 0 R>>\n'));
  object(2, () => write('<</Type /Pages /Kids [3 0 R] /Count 1>>\n'));
  object(3, () =>
    write(
      `<</Type /Page /Parent 2 0 R /MediaBox [0 0 ${num(PAGE_WIDTH)} ${num(PAGE_HEIGHT)}] /Contents 5 0 R /Resources <</XObject <</I 4 0 R>>>>>>\n`,
    ),
  );
  object(4, () => {
    write(
      `<</Type /XObject /Subtype /Image /Width ${pixelWidth} /Height ${pixelHeight} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length ${jpeg.length}>>\n`,
    );
    write('stream\n');
    write(jpeg);
    write('\nendstream\n');
  });
  object(5, () => {
    write(`<</Length ${encoder.encode(content).length}>>\n`);
    write('stream\n');
    write(content);
    write('endstream\n');
  });
  object(6, () => write(`<</Title (${escapePdfString(title)}) /Creator (Quill Moss)>>\n`));

  const xrefOffset = length;
  write('xref\n0 7\n0000000000 65535 f \n');
  for (let id = 1; id <= 6; id++) write(`${String(offsets[id]).padStart(10, '0')} 00000 n \n`);
  write(`trailer\n<</Size 7 /Root 1 0 R /Info 6 0 R>>\nstartxref\n${xrefOffset}\n%%EOF\n`);

  const out = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}
