/**
 * The one failure type of the crypto module. Every operation turns a platform or library
 * exception into one of these, with a message a page can show as it is; the message never
 * contains key material or plaintext.
 */
export class CryptoError extends Error {
  override readonly name = 'CryptoError';

  constructor(message: string, options?: { cause?: unknown }) {
    super(message, options);
  }
}

/** Runs `operation` and rethrows anything that is not already a CryptoError as `message`. */
export function withCryptoErrorSync<T>(message: string, operation: () => T): T {
  try {
    return operation();
  } catch (error) {
    if (error instanceof CryptoError) throw error;
    throw new CryptoError(message, { cause: error });
  }
}

/** Refuses a byte string whose length is not `expected`, naming what it should have been. */
export function requireLength(bytes: Uint8Array, expected: number, what: string): void {
  if (!(bytes instanceof Uint8Array)) throw new CryptoError(`${what} must be a byte string.`);
  if (bytes.length !== expected) {
    throw new CryptoError(`${what} must be ${expected} bytes long, not ${bytes.length}.`);
  }
}
