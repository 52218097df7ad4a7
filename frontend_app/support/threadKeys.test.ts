import { describe, expect, it } from 'vitest';
import { generateHybridKeyPairs } from '../crypto/hybridKeys';
import { fromBase64, toBase64 } from '../crypto/encoding';
import { createThreadKeys, openMessageText, openThreadKey, sealMessageText, UNOPENED_MESSAGE } from './threadKeys';

function party() {
  const pairs = generateHybridKeyPairs();
  return {
    publicKeys: { classical: pairs.classical.publicKey, pq: pairs.pq.publicKey },
    sessionKeys: { classicalPrivKey: pairs.classical.privateKey, pqPrivKey: pairs.pq.secretKey },
  };
}

describe('thread keys', () => {
  const user = party();
  const support = party();

  it('wraps one thread key that the user and the support team each open with their own keys', async () => {
    const { key, userEnvelope, adminEnvelope } = await createThreadKeys(user.publicKeys, support.publicKeys);
    expect(key).toHaveLength(32);
    expect(fromBase64(userEnvelope.eph_pq)).toHaveLength(1088);
    expect(await openThreadKey(user.sessionKeys, userEnvelope)).toEqual(key);
    expect(await openThreadKey(support.sessionKeys, adminEnvelope)).toEqual(key);
    await expect(openThreadKey(support.sessionKeys, userEnvelope)).rejects.toThrow();
    await expect(openThreadKey(party().sessionKeys, adminEnvelope)).rejects.toThrow();
  });

  it('seals text that only its thread key opens; anything else gives the fallback', async () => {
    const { key } = await createThreadKeys(user.publicKeys, support.publicKeys);
    const other = (await createThreadKeys(user.publicKeys, support.publicKeys)).key;
    const text = 'Grüße — **bold** 🗝️';
    const sealed = await sealMessageText(key, text);
    expect(fromBase64(sealed)).toHaveLength(new TextEncoder().encode(text).length + 28);
    expect(await openMessageText(key, sealed)).toBe(text);

    const tampered = fromBase64(sealed);
    tampered[20] ^= 1;
    const cases: [string, string | null | undefined, string][] = [
      ['another thread key', sealed, UNOPENED_MESSAGE],
      ['a changed byte', toBase64(tampered), UNOPENED_MESSAGE],
      ['text that is not Base64', 'not sealed!', UNOPENED_MESSAGE],
      ['an empty sealed text', '', ''],
      ['an absent sealed text', undefined, ''],
    ];
    for (const [name, value, expected] of cases) {
      const keyUsed = name === 'another thread key' ? other : key;
      expect(await openMessageText(keyUsed, value), name).toBe(expected);
    }
    expect(await openMessageText(other, sealed, 'Unable to decrypt')).toBe('Unable to decrypt');
  });
});
