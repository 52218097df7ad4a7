// Reads what an X window shows, through xwd: the pixels as [red, green, blue] triples.
import { execFile } from 'node:child_process';

function xwd(display, windowId) {
  return new Promise((resolve, reject) => {
    execFile('xwd', ['-silent', '-id', windowId], { env: { ...process.env, DISPLAY: display }, encoding: 'buffer', maxBuffer: 64 << 20 },
      (error, stdout) => (error ? reject(error) : resolve(stdout)));
  });
}

const lowestBit = (mask) => (mask === 0 ? 0 : 31 - Math.clz32(mask & -mask));

/**
 * The window's pixels, row by row, every `step`-th pixel of every `step`-th row; only true-colour
 * images of 24 or 32 bits per pixel are read.
 */
export async function windowPixels(display, windowId, { step = 1 } = {}) {
  const dump = await xwd(display, windowId);
  const field = (index) => dump.readUInt32BE(index * 4);
  const [headerSize, width, height] = [field(0), field(4), field(5)];
  const [byteOrder, bitsPerPixel, bytesPerLine] = [field(7), field(11), field(12)];
  const masks = [field(14), field(15), field(16)];
  const colourCount = field(19);
  if (bitsPerPixel !== 32 && bitsPerPixel !== 24) throw new Error(`xwd gave ${bitsPerPixel} bits per pixel`);
  const start = headerSize + colourCount * 12;
  const bytes = bitsPerPixel / 8;
  const pixels = [];
  for (let y = 0; y < height; y += step) {
    for (let x = 0; x < width; x += step) {
      const at = start + y * bytesPerLine + x * bytes;
      const value = bytes === 4
        ? (byteOrder === 0 ? dump.readUInt32LE(at) : dump.readUInt32BE(at))
        : (byteOrder === 0 ? dump.readUIntLE(at, 3) : dump.readUIntBE(at, 3));
      pixels.push(masks.map((mask) => ((value & mask) >>> lowestBit(mask)) & 0xff));
    }
  }
  return { width, height, pixels };
}
