import { argon2id } from 'hash-wasm';
import { utf8Encode, type Bytes } from './encoding';
import { CryptoError } from './errors';

/** Argon2id cost settings in the library's own terms. */
export interface Argon2idCost {
  /** Memory in KiB. */
  memoryKib: number;
  passes: number;
  lanes: number;
}

const ARGON2_OUTPUT_LENGTH = 32;

/**
 * Argon2id (version 0x13) over the UTF-8 bytes of `secret` exactly as typed, with no secret
 * value and no associated data, giving 32 bytes. Callers check outside settings first.
 */
export async function runArgon2id(secret: string, salt: Uint8Array, cost: Argon2idCost): Promise<Bytes> {
  if (typeof secret !== 'string' || secret.length === 0) {
    throw new CryptoError('The password must not be empty.');
  }
  try {
    const out = await argon2id({
      password: utf8Encode(secret),
      salt,
      parallelism: cost.lanes,
      iterations: cost.passes,
      memorySize: cost.memoryKib,
      hashLength: ARGON2_OUTPUT_LENGTH,
      outputType: 'binary',
    });
    return new Uint8Array(out);
  } catch (error) {
    const detail = error instanceof Error ? error.message : String(error);
    throw new CryptoError(`Key derivation failed: ${detail}`, { cause: error });
  }
}
