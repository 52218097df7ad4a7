// Exposes key derivation to browser tests and the benchmark: the app's own entry (which picks
// parallel lanes where the page is cross-origin isolated) and the parallel core on its own, for
// inputs the app never passes (a secret and associated data).
import { runArgon2id, type Argon2idCost } from '../../argon2';
import { accountSecret } from '../../__fixtures__/formats';
import { canFillLanesInParallel } from '../../argon2Lanes/isolation';
import { hexToBytes as fromHex } from '@noble/hashes/utils.js';
import { toHex } from '../../encoding';

async function derive(password: string, saltHex: string, cost: Argon2idCost): Promise<{ hex: string; ms: number }> {
  const started = performance.now();
  const key = await runArgon2id(password, fromHex(saltHex), cost);
  return { hex: toHex(key), ms: performance.now() - started };
}

interface CoreVector {
  passwordHex: string;
  saltHex: string;
  secretHex: string;
  associatedDataHex: string;
  memoryKib: number;
  passes: number;
  lanes: number;
  tagLength: number;
}

async function deriveOnLanes(vector: CoreVector): Promise<string> {
  const { argon2idOnLanes } = await import('../../argon2Lanes/parallelArgon2');
  const tag = await argon2idOnLanes({
    password: fromHex(vector.passwordHex),
    salt: fromHex(vector.saltHex),
    secret: fromHex(vector.secretHex),
    associatedData: fromHex(vector.associatedDataHex),
    memoryKib: vector.memoryKib,
    passes: vector.passes,
    lanes: vector.lanes,
    tagLength: vector.tagLength,
  });
  return toHex(tag);
}

/** The account fixture (64 MiB, 3 passes, 4 lanes), whose key the reference tool computed. */
async function deriveAccountFixture(): Promise<{ hex: string; expected: string }> {
  const salt = Uint8Array.from(atob(accountSecret.saltBase64), (c) => c.charCodeAt(0));
  const key = await runArgon2id(accountSecret.password, salt, { memoryKib: 65536, passes: 3, lanes: 4 });
  return { hex: toHex(key), expected: accountSecret.masterKeyHex };
}

Object.assign(window, {
  argon2Harness: { derive, deriveOnLanes, deriveAccountFixture, parallel: canFillLanesInParallel },
});
