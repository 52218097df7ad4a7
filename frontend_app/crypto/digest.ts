import { asBufferView, toHex } from './encoding';
import { CryptoError } from './errors';

/** SHA-256 of the bytes as 64 lower-case hex characters (the checksum sent with uploads). */
export async function sha256Hex(bytes: Uint8Array): Promise<string> {
  try {
    return toHex(new Uint8Array(await crypto.subtle.digest('SHA-256', asBufferView(bytes))));
  } catch (error) {
    throw new CryptoError('The checksum could not be computed.', { cause: error });
  }
}
