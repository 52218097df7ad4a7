// Text helpers shared by the XML writers, so that every exported file is one
// that an XML 1.0 parser (ours included) accepts.

function isXmlChar(codePoint: number): boolean {
  return (
    codePoint === 0x9 ||
    codePoint === 0xa ||
    codePoint === 0xd ||
    (codePoint >= 0x20 && codePoint <= 0xd7ff) ||
    (codePoint >= 0xe000 && codePoint <= 0xfffd) ||
    (codePoint >= 0x10000 && codePoint <= 0x10ffff)
  );
}

/**
 * Drops every character XML 1.0 forbids: control characters other than tab,
 * line feed and carriage return, U+FFFE/U+FFFF and lone surrogates.
 */
export function stripXmlForbiddenChars(text: string): string {
  let out = '';
  // for…of walks code points, so a lone surrogate arrives on its own.
  for (const ch of text) {
    if (isXmlChar(ch.codePointAt(0)!)) out += ch;
  }
  return out;
}

/** Escapes the five XML special characters as named entities. */
export function escapeXmlNamed(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&apos;');
}

/** A CDATA section; "]]>" inside the text is split across two sections. */
export function cdataSection(text: string): string {
  return `<![CDATA[${text.replace(/\]\]>/g, ']]]]><![CDATA[>')}]]>`;
}
