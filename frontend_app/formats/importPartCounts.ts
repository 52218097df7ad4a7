import { ImportNodeCounter, MAX_IMPORT_NODES, TOO_MANY_NODES_MESSAGE } from './importLimits';

// The parsers build a whole file in memory before any reader sees a node, so
// the parts of a text are counted before it is parsed: a few megabytes of
// "{}," or "<x/>" would otherwise become millions of objects. A node of a
// real map takes a handful of parts (its element or object, notes, style,
// lists), far fewer than this many.
const PARTS_PER_NODE = 10;
export const MAX_IMPORT_PARTS = MAX_IMPORT_NODES * PARTS_PER_NODE;

const COLON = 0x3a;

function refuse(): never {
  throw new Error(TOO_MANY_NODES_MESSAGE);
}

/**
 * Refuses JSON text with more objects and arrays than any map holds. Braces
 * and brackets inside strings count too: telling them apart would cost more
 * than parsing, and no map's texts hold a million of them.
 */
export function assertJsonPartCount(text: string): void {
  let parts = 0;
  for (const opener of ['{', '[']) {
    for (let at = text.indexOf(opener); at >= 0; at = text.indexOf(opener, at + 1)) {
      if (++parts > MAX_IMPORT_PARTS) refuse();
    }
  }
}

function endsName(code: number): boolean {
  return code === 0x20 || code === 0x09 || code === 0x0a || code === 0x0d || code === 0x2f || code === 0x3e;
}

/** Whether the element name starting at `start` has the local name `wanted` (lower case, ASCII letters), in any case. */
function hasLocalName(text: string, start: number, wanted: string): boolean {
  let end = start;
  let local = start;
  for (; end < text.length; end++) {
    const code = text.charCodeAt(end);
    if (endsName(code)) break;
    if (code === COLON) local = end + 1;
  }
  if (end - local !== wanted.length) return false;
  for (let k = 0; k < wanted.length; k++) {
    if ((text.charCodeAt(local + k) | 0x20) !== wanted.charCodeAt(k)) return false;
  }
  return true;
}

/**
 * Refuses XML text with more elements than any map holds, or more elements
 * named `nodeElement` (the format's node, any prefix and case) than the node
 * limit. Comments and CDATA sections are skipped; the rest is left to the parser.
 */
export function assertXmlPartCount(text: string, nodeElement: string): void {
  const wanted = nodeElement.toLowerCase();
  const nodes = new ImportNodeCounter();
  let parts = 0;
  for (let at = text.indexOf('<'); at >= 0; at = text.indexOf('<', at + 1)) {
    if (text.startsWith('<!--', at)) {
      at = text.indexOf('-->', at + 4);
    } else if (text.startsWith('<![CDATA[', at)) {
      at = text.indexOf(']]>', at + 9);
    } else {
      const next = text.charCodeAt(at + 1);
      // End tags, declarations and processing instructions open nothing.
      if (next === 0x2f || next === 0x21 || next === 0x3f) continue;
      if (++parts > MAX_IMPORT_PARTS) refuse();
      if (hasLocalName(text, at + 1, wanted)) nodes.add();
    }
    if (at < 0) return;
  }
}
