import { hexToBytes } from '@noble/hashes/utils.js';
import { describe, expect, it } from 'vitest';
import { concatBytes } from './encoding';
import { CryptoError } from './errors';
import { aesGcmDecrypt, aesGcmEncrypt, importAesKey } from './sealedBox';

// AES-256 cases of the GCM reference test vectors (McGrew and Viega, cases 13 to 15).
const gcmVectors = [
  {
    name: 'case 13: empty plaintext',
    key: '00'.repeat(32),
    iv: '00'.repeat(12),
    plain: '',
    cipher: '',
    tag: '530f8afbc74536b9a963b4f1c4cb738b',
  },
  {
    name: 'case 14: one zero block',
    key: '00'.repeat(32),
    iv: '00'.repeat(12),
    plain: '00'.repeat(16),
    cipher: 'cea7403d4d606b6e074ec5d3baf39d18',
    tag: 'd0d1c8a799996bf0265b98b5d48ab919',
  },
  {
    name: 'case 15: four blocks',
    key: 'feffe9928665731c6d6a8f9467308308'.repeat(2),
    iv: 'cafebabefacedbaddecaf888',
    plain: [
      'd9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72',
      '1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255',
    ].join(''),
    cipher: [
      '522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa',
      '8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad',
    ].join(''),
    tag: 'b094dac5d93471bdec1a502270e3cc6c',
  },
];

describe('sealed boxes', () => {
  it.each(gcmVectors)('opens the published AES-GCM $name laid out as IV ‖ ciphertext ‖ tag', async (v) => {
    const key = await importAesKey(hexToBytes(v.key));
    const box = concatBytes(hexToBytes(v.iv), hexToBytes(v.cipher), hexToBytes(v.tag));
    expect(await aesGcmDecrypt(key, box)).toEqual(hexToBytes(v.plain));
  });

  it('is 28 bytes longer than its plaintext, also for the empty plaintext', async () => {
    const key = await importAesKey(new Uint8Array(32).fill(9));
    for (const length of [0, 1, 1000]) {
      const plain = new Uint8Array(length).fill(0x5a);
      const box = await aesGcmEncrypt(key, plain);
      expect(box).toHaveLength(length + 28);
      expect(await aesGcmDecrypt(key, box)).toEqual(plain);
    }
  });

  it('draws a fresh IV for every box of the same plaintext and key', async () => {
    const key = await importAesKey(new Uint8Array(32).fill(1));
    const plain = new TextEncoder().encode('same');
    const [a, b] = [await aesGcmEncrypt(key, plain), await aesGcmEncrypt(key, plain)];
    expect(a.subarray(0, 12)).not.toEqual(b.subarray(0, 12));
    expect(await aesGcmDecrypt(key, a)).toEqual(plain);
    expect(await aesGcmDecrypt(key, b)).toEqual(plain);
  });

  it('fails to open when any single bit of IV, ciphertext or tag flips', async () => {
    const key = await importAesKey(new Uint8Array(32).fill(2));
    const box = await aesGcmEncrypt(key, new TextEncoder().encode('tamper'));
    for (let i = 0; i < box.length; i++) {
      for (const bit of [0x01, 0x80]) {
        const changed = box.slice();
        changed[i]! ^= bit;
        await expect(aesGcmDecrypt(key, changed), `byte ${i} bit ${bit}`).rejects.toThrow(CryptoError);
      }
    }
  });

  it.each([
    ['a wrong key', new Uint8Array(32).fill(4), 40],
    ['a box of 27 bytes', new Uint8Array(32).fill(3), 27],
    ['an empty box', new Uint8Array(32).fill(3), 0],
  ])('fails to open with %s, with a message that names no secret', async (_case, keyBytes, length) => {
    const sealer = await importAesKey(new Uint8Array(32).fill(3));
    const box = (await aesGcmEncrypt(sealer, new Uint8Array(12))).subarray(0, length);
    const error = await aesGcmDecrypt(await importAesKey(keyBytes), box).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(CryptoError);
    expect((error as Error).message).toMatch(/could not be opened/);
  });

  it.each([0, 16, 24, 31, 33])('refuses a raw key of %i bytes', async (length) => {
    await expect(importAesKey(new Uint8Array(length))).rejects.toThrow(/must be 32 bytes/);
  });

  it('keeps imported keys inside Web Crypto', async () => {
    const key = await importAesKey(new Uint8Array(32));
    expect(key.extractable).toBe(false);
    expect([...key.usages].sort()).toEqual(['decrypt', 'encrypt']);
    await expect(crypto.subtle.exportKey('raw', key)).rejects.toThrow();
  });
});
