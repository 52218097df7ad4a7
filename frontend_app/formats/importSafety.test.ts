// @vitest-environment jsdom
import { inflateSync } from 'fflate';
import { importFormats } from './formatTables';
import { readMapImport } from './mapImport';
import { hostileFiles, unusualFiles, zeroStream } from './testing/hostileFiles';

function rowFor(fileName: string) {
  return importFormats.find((row) => row.extensions.test(fileName))!;
}

function importOf(fileName: string, bytes: Uint8Array) {
  return readMapImport(rowFor(fileName), new File([bytes.slice()], fileName));
}

describe('imports refuse files built to exhaust the page', () => {
  it.each(hostileFiles)('$name', async ({ fileName, bytes, message }) => {
    await expect(importOf(fileName, bytes())).rejects.toThrow(new Error(message));
  });

  it('builds its bombs from streams that really inflate to the size they claim', () => {
    const { packed, size } = zeroStream(1000);
    expect(size).toBe(258_001);
    const inflated = inflateSync(packed);
    expect(inflated.length).toBe(size);
    expect(inflated.every((byte) => byte === 0)).toBe(true);
  });
});

describe('imports read real files whole', () => {
  it.each(unusualFiles)('$name', async ({ fileName, bytes, children }) => {
    const { document } = await importOf(fileName, bytes());
    expect(document.root.children.map((child) => [child.text, child.notes])).toEqual(children);
  });
});
