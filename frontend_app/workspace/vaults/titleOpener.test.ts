import { describe, expect, it } from 'vitest';
import { CryptoError, decryptTitle, encryptTitle, randomBytes } from '../../crypto';
import { titleOpener } from './titleOpener';

describe('opening many titles under one key', () => {
  it('opens what the title sealing sealed, as the single opener does', async () => {
    const masterKey = randomBytes(32);
    const titles = ['Plans', '', 'Ünïcödé — 地図 🗺️', 'x'.repeat(5000)];
    const sealed = await Promise.all(titles.map((title) => encryptTitle(title, masterKey)));
    const open = await titleOpener(masterKey);
    expect(await Promise.all(sealed.map(open))).toEqual(titles);
    expect(await Promise.all(sealed.map((box) => decryptTitle(box, masterKey)))).toEqual(titles);
  });

  it.each([
    ['another account key', async (box: string) => ({ box, key: randomBytes(32) })],
    ['a changed byte', async (box: string) => {
      const bytes = Uint8Array.from(atob(box), (c) => c.charCodeAt(0));
      bytes[bytes.length - 1]! ^= 1;
      return { box: btoa(String.fromCharCode(...bytes)), key: null };
    }],
    ['a cut-off box', async () => ({ box: btoa('short'), key: null })],
  ])('refuses %s', async (_case, spoil) => {
    const masterKey = randomBytes(32);
    const { box, key } = await spoil(await encryptTitle('Secret', masterKey));
    const open = await titleOpener(key ?? masterKey);
    await expect(open(box)).rejects.toBeInstanceOf(CryptoError);
  });
});
