// Safe XML reading for the map importers.
//
// A document type declaration is the only way a file can bring in entities
// (internal ones that expand exponentially, external ones that name local
// files), and no map program writes one, so files that carry one are refused
// before the parser sees them.

import { assertXmlPartCount } from '../importPartCounts';

export class XmlReadError extends Error {}

const PARSER_ERROR_NAMESPACES = new Set([
  'http://www.mozilla.org/newlayout/xml/parsererror.xml',
  'http://www.w3.org/1999/xhtml',
]);

/** True when the prolog (before the first element) holds a DOCTYPE. */
export function hasDoctype(text: string): boolean {
  let i = text.charCodeAt(0) === 0xfeff ? 1 : 0;
  for (;;) {
    while (i < text.length && /\s/.test(text[i]!)) i++;
    if (text.startsWith('<?', i)) {
      const end = text.indexOf('?>', i + 2);
      if (end < 0) return false;
      i = end + 2;
    } else if (text.startsWith('<!--', i)) {
      const end = text.indexOf('-->', i + 4);
      if (end < 0) return false;
      i = end + 3;
    } else {
      return text.startsWith('<!DOCTYPE', i);
    }
  }
}

/**
 * The parser reports a failure as an element of its own: the document element
 * itself, or one placed directly under it (under `html > body` when the text
 * had no element at all). Deeper ones are part of the file's content.
 */
function isParserReport(el: Element, doc: Document): boolean {
  const root = doc.documentElement;
  return el === root || el.parentElement === root || el.parentElement?.parentElement === root;
}

function parserErrorText(doc: Document): string | null {
  const found = doc.getElementsByTagName('parsererror');
  for (let i = 0; i < found.length; i++) {
    const el = found[i]!;
    if (!el.namespaceURI || !PARSER_ERROR_NAMESPACES.has(el.namespaceURI) || !isParserReport(el, doc)) continue;
    // Chromium wraps the message in a div between two headings.
    const detail = el.getElementsByTagName('div')[0] ?? el;
    return (detail.textContent ?? '').trim();
  }
  return null;
}

/**
 * Parses XML text, failing with an XmlReadError whose message is the
 * parser's own description ("XML parse error" when it gives none). Text with
 * more `nodeElement` elements than an import may hold is refused unparsed.
 */
export function parseXmlDocument(text: string, nodeElement: string): Document {
  if (hasDoctype(text)) throw new XmlReadError('DOCTYPE declarations are not allowed');
  assertXmlPartCount(text, nodeElement);
  let doc: Document;
  try {
    doc = new DOMParser().parseFromString(text, 'application/xml');
  } catch (err) {
    throw new XmlReadError(err instanceof Error && err.message ? err.message : 'XML parse error');
  }
  const error = parserErrorText(doc);
  if (error !== null) throw new XmlReadError(error || 'XML parse error');
  return doc;
}

/** Direct child elements whose local name matches, ignoring case. */
export function childElementsNamed(parent: Element, localName: string): Element[] {
  const wanted = localName.toLowerCase();
  const found: Element[] = [];
  for (let child = parent.firstElementChild; child; child = child.nextElementSibling) {
    if (child.localName.toLowerCase() === wanted) found.push(child);
  }
  return found;
}

/** The first direct child element with exactly this local name. */
export function firstChildElement(parent: Element, localName: string): Element | null {
  for (let child = parent.firstElementChild; child; child = child.nextElementSibling) {
    if (child.localName === localName) return child;
  }
  return null;
}
