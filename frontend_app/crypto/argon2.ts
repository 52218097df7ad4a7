import { argon2id } from 'hash-wasm';
import { canFillLanesInParallel } from './argon2Lanes/isolation';
import { argon2idOnLanes, LanesUnavailableError } from './argon2Lanes/parallelArgon2';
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

/** Argon2id on one lane after another: the way where workers cannot share memory. */
async function argon2idOneLaneAtATime(password: Uint8Array, salt: Uint8Array, cost: Argon2idCost): Promise<Bytes> {
  const out = await argon2id({
    password,
    salt,
    parallelism: cost.lanes,
    iterations: cost.passes,
    memorySize: cost.memoryKib,
    hashLength: ARGON2_OUTPUT_LENGTH,
    outputType: 'binary',
  });
  return new Uint8Array(out);
}

// The lanes' code comes with this module rather than on demand: a module fetched at the moment of
// signing in fails when the service has just gone away, and the page would reload instead of saying so.
async function argon2idAllLanesAtOnce(password: Uint8Array, salt: Uint8Array, cost: Argon2idCost): Promise<Bytes> {
  try {
    return await argon2idOnLanes({ password, salt, ...cost, tagLength: ARGON2_OUTPUT_LENGTH });
  } catch (error) {
    if (error instanceof LanesUnavailableError) return argon2idOneLaneAtATime(password, salt, cost);
    throw error;
  }
}

/**
 * Argon2id (version 0x13) over the UTF-8 bytes of `secret` exactly as typed, with no secret
 * value and no associated data, giving 32 bytes. Callers check outside settings first.
 * The lanes run at the same time where the page may share memory with workers; both ways give the same key.
 */
export async function runArgon2id(secret: string, salt: Uint8Array, cost: Argon2idCost): Promise<Bytes> {
  if (typeof secret !== 'string' || secret.length === 0) {
    throw new CryptoError('The password must not be empty.');
  }
  try {
    const derive = canFillLanesInParallel() ? argon2idAllLanesAtOnce : argon2idOneLaneAtATime;
    return await derive(utf8Encode(secret), salt, cost);
  } catch (error) {
    const detail = error instanceof Error ? error.message : String(error);
    throw new CryptoError(`Key derivation failed: ${detail}`, { cause: error });
  }
}
