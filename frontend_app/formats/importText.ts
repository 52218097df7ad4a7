/**
 * Decodes the bytes of an imported file (or of an entry inside one) with the
 * platform's decoder. Bytes that are not valid in the encoding are refused
 * rather than replaced, so that no text is silently lost; `source` names the
 * file in the message, as the user knows it.
 */
export function decodeImportText(bytes: Uint8Array, source: string, encoding = 'UTF-8'): string {
  let decoder: TextDecoder;
  try {
    decoder = new TextDecoder(encoding, { fatal: true });
  } catch {
    throw new Error(`Could not read ${source}: its encoding "${encoding}" is not supported.`);
  }
  try {
    return decoder.decode(bytes);
  } catch {
    throw new Error(`Could not read ${source}: it holds bytes that are not valid ${encoding} text.`);
  }
}

/** A file's name as messages show it. */
export function quotedFileName(name: string): string {
  return `"${name}"`;
}
