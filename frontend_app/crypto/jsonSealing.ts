import { readMapDocument, stringifyJson, type MapDocument } from '../workspace/document';
import { utf8Decode, utf8EncodeLarge, type Bytes } from './encoding';
import { CryptoError } from './errors';
import { openWithRawKey, sealWithRawKey } from './sealedBox';

function compactJson(value: unknown): string {
  let text: string | undefined;
  try {
    text = stringifyJson(value);
  } catch (error) {
    throw new CryptoError('The content could not be written as JSON.', { cause: error });
  }
  if (text === undefined) throw new CryptoError('The content could not be written as JSON.');
  return text;
}

/** Seals any JSON value (compact text, UTF-8) as a raw box under a data key. */
export async function encryptJson(value: unknown, dek: Uint8Array): Promise<Bytes> {
  return sealWithRawKey(dek, utf8EncodeLarge(compactJson(value)));
}

/** Opens a box sealed by `encryptJson` and parses its JSON. */
export async function decryptJson(box: Uint8Array, dek: Uint8Array): Promise<unknown> {
  const text = utf8Decode(await openWithRawKey(dek, box));
  try {
    return JSON.parse(text) as unknown;
  } catch (error) {
    throw new CryptoError('The opened content is not valid JSON.', { cause: error });
  }
}

/** Seals a map document as the vault blob. */
export async function encryptTree(document: MapDocument, dek: Uint8Array): Promise<Bytes> {
  return encryptJson(document, dek);
}

/**
 * Opens a vault blob. Plaintext that is not a map opens as the default document, and
 * `isMap` is false so that the editor never saves that default over the stored content.
 */
export async function decryptTree(box: Uint8Array, dek: Uint8Array): Promise<{ document: MapDocument; isMap: boolean }> {
  return readMapDocument(await decryptJson(box, dek));
}
