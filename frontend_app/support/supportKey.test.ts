import { describe, expect, it } from 'vitest';
import { sha256Hex } from '../crypto/digest';
import { concatBytes, toBase64 } from '../crypto/encoding';
import { trustedSupportKeys } from './supportKey';

const classical = new Uint8Array(32).fill(7);
const pq = new Uint8Array(1184).fill(9);
const served = { configured: true, classical_public_key: toBase64(classical), pq_public_key: toBase64(pq) };

describe('trustedSupportKeys', () => {
  it('accepts served keys whose digest is the pinned one, or any keys when none is pinned', async () => {
    const pinned = await sha256Hex(concatBytes(classical, pq));
    expect(await trustedSupportKeys(served, pinned)).toEqual({ classical, pq });
    expect(await trustedSupportKeys(served, '')).toEqual({ classical, pq });
  });

  it.each([
    ['another digest is pinned', served, 'ab'.repeat(32)],
    ['the service is not configured', { ...served, configured: false }, ''],
    ['the classical key is missing', { ...served, classical_public_key: undefined }, ''],
    ['the post-quantum key is missing', { configured: true, classical_public_key: served.classical_public_key }, ''],
    ['a key is not Base64', { ...served, pq_public_key: '***' }, ''],
  ])('refuses the keys when %s', async (_name, answer, pinned) => {
    expect(await trustedSupportKeys(answer, pinned)).toBeNull();
  });
});
