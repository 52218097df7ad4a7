import { MAX_IMPORT_NODES, TOO_MANY_NODES_MESSAGE } from './importLimits';

// The parsers build a whole file in memory before any reader sees a node, so
// the parts of a text are counted before it is parsed: a few megabytes of
// "{}," or "<x/>" would otherwise become millions of objects. A node of a
// real map takes a handful of parts (its element or object, notes, style,
// lists), far fewer than this many.
const PARTS_PER_NODE = 20;
export const MAX_IMPORT_PARTS = MAX_IMPORT_NODES * PARTS_PER_NODE;

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const OPEN_BRACE = 0x7b;
const OPEN_BRACKET = 0x5b;

function refuse(): never {
  throw new Error(TOO_MANY_NODES_MESSAGE);
}

/** Refuses JSON text with more objects and arrays than any map holds. */
export function assertJsonPartCount(text: string): void {
  let parts = 0;
  const length = text.length;
  for (let i = 0; i < length; i++) {
    const code = text.charCodeAt(i);
    if (code === QUOTE) {
      for (i++; i < length; i++) {
        const inString = text.charCodeAt(i);
        if (inString === BACKSLASH) i++;
        else if (inString === QUOTE) break;
      }
    } else if ((code === OPEN_BRACE || code === OPEN_BRACKET) && ++parts > MAX_IMPORT_PARTS) {
      refuse();
    }
  }
}

const TAG_NAME_END = /[\s/>]/g;

function localNameAt(text: string, start: number): string {
  TAG_NAME_END.lastIndex = start;
  const end = TAG_NAME_END.exec(text)?.index ?? text.length;
  const name = text.slice(start, end);
  return name.slice(name.indexOf(':') + 1).toLowerCase();
}

/**
 * Refuses XML text with more elements than any map holds, or more elements
 * named `nodeElement` (the format's node, any prefix and case) than the node
 * limit. Comments and CDATA sections are skipped; the rest is left to the parser.
 */
export function assertXmlPartCount(text: string, nodeElement: string): void {
  const wanted = nodeElement.toLowerCase();
  let parts = 0;
  let nodes = 0;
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
      if (localNameAt(text, at + 1) === wanted && ++nodes > MAX_IMPORT_NODES) refuse();
    }
    if (at < 0) return;
  }
}
