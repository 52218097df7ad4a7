import { afterEach, describe, expect, it, vi } from 'vitest';
import { CryptoError } from './errors';
import { generateSharePassphrase } from './sharePassphrase';

describe('generateSharePassphrase', () => {
  afterEach(() => vi.restoreAllMocks());

  it('gives four groups of five symbols from the unambiguous alphabet by default', () => {
    for (let i = 0; i < 50; i++) {
      const passphrase = generateSharePassphrase();
      expect(passphrase).toHaveLength(23);
      expect(passphrase).toMatch(/^[a-hjkmnp-z2-9]{5}(-[a-hjkmnp-z2-9]{5}){3}$/);
    }
  });

  it.each([
    [2, 3, /^[a-z2-9]{3}-[a-z2-9]{3}$/],
    [1, 8, /^[a-z2-9]{8}$/],
  ])('cuts %i groups of %i symbols', (groups, size, shape) => {
    expect(generateSharePassphrase(groups, size)).toMatch(shape);
  });

  it('discards random bytes of 248 and above and maps the rest modulo 31', () => {
    const draws = [
      [248, 255, 0, 30],
      [31, 247, 100, 100],
    ];
    vi.spyOn(crypto, 'getRandomValues').mockImplementation(<T extends ArrayBufferView | null>(array: T): T => {
      (array as unknown as Uint8Array).set(draws.shift()!);
      return array;
    });
    // 0 → "a", 30 → "9", 31 → "a", 247 → "9"; 248 and 255 are skipped.
    expect(generateSharePassphrase(1, 4)).toBe('a9a9');
  });

  it.each([
    [0, 5],
    [4, 0],
    [1.5, 5],
    [Number.NaN, 5],
  ])('refuses %s groups of %s symbols', (groups, size) => {
    expect(() => generateSharePassphrase(groups, size)).toThrow(CryptoError);
  });
});
