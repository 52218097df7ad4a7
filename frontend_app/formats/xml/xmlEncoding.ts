import { decodeImportText } from '../importText';

// An XML file names its encoding with a byte-order mark or in its declaration;
// without either it is UTF-8. Files from older mind-map programs are often
// ISO-8859-1 or windows-1252.

const DECLARED_ENCODING = /^\s*<\?xml\s[^>]*?\bencoding\s*=\s*(["'])([A-Za-z][\w.:-]*)\1/;
const DECLARATION_WINDOW = 1024;

function startsWith(bytes: Uint8Array, ...prefix: number[]): boolean {
  return prefix.every((value, i) => bytes[i] === value);
}

/** The encoding label of an XML file's bytes. */
export function xmlEncodingOf(bytes: Uint8Array): string {
  if (startsWith(bytes, 0xef, 0xbb, 0xbf)) return 'UTF-8';
  if (startsWith(bytes, 0xff, 0xfe) || startsWith(bytes, 0x3c, 0x00, 0x3f, 0x00)) return 'UTF-16LE';
  if (startsWith(bytes, 0xfe, 0xff) || startsWith(bytes, 0x00, 0x3c, 0x00, 0x3f)) return 'UTF-16BE';
  // The declaration is plain ASCII in every encoding left.
  const head = String.fromCharCode(...bytes.subarray(0, DECLARATION_WINDOW));
  const declared = DECLARED_ENCODING.exec(head)?.[2];
  // A declaration readable byte by byte cannot be in UTF-16, whatever it says.
  if (!declared || /^utf-?16/i.test(declared)) return 'UTF-8';
  return declared;
}

/** The text of an XML file, decoded as its bytes declare. */
export function decodeXmlText(bytes: Uint8Array, source: string): string {
  return decodeImportText(bytes, source, xmlEncodingOf(bytes));
}
