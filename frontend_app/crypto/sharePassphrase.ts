import { randomBytes } from './encoding';
import { CryptoError } from './errors';

// No i, l, o, 0 or 1, which read alike.
const PASSPHRASE_ALPHABET = 'abcdefghjkmnpqrstuvwxyz23456789';
// The largest multiple of the alphabet size below 256: bytes from here up would bias the draw.
const UNBIASED_LIMIT = 256 - (256 % PASSPHRASE_ALPHABET.length);

/** A random passphrase of `groups` groups of `size` symbols joined with "-". */
export function generateSharePassphrase(groups = 4, size = 5): string {
  if (!Number.isSafeInteger(groups) || !Number.isSafeInteger(size) || groups < 1 || size < 1) {
    throw new CryptoError('A passphrase needs at least one group of at least one symbol.');
  }
  const count = groups * size;
  const symbols: string[] = [];
  while (symbols.length < count) {
    for (const byte of randomBytes(count)) {
      if (byte >= UNBIASED_LIMIT) continue;
      symbols.push(PASSPHRASE_ALPHABET[byte % PASSPHRASE_ALPHABET.length]!);
      if (symbols.length === count) break;
    }
  }
  const parts: string[] = [];
  for (let i = 0; i < count; i += size) parts.push(symbols.slice(i, i + size).join(''));
  return parts.join('-');
}
