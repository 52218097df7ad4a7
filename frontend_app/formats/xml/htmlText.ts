// Rich text of other mind-map programs arrives as HTML inside their XML; the
// readers keep only its text and paragraph breaks.

const NAMED_ENTITIES: Array<[RegExp, string]> = [
  [/&amp;/g, '&'],
  [/&lt;/g, '<'],
  [/&gt;/g, '>'],
  [/&quot;/g, '"'],
  [/&#39;/g, "'"],
  [/&nbsp;/g, ' '],
];

function fromCodePoint(code: number, original: string): string {
  return code <= 0x10ffff ? String.fromCodePoint(code) : original;
}

/** HTML markup to plain text with line breaks. */
export function htmlToPlainText(markup: string): string {
  let text = markup
    .replace(/<br\s*\/?>/gi, '\n')
    .replace(/<\/(?:p|div)\s*>/gi, '\n')
    .replace(/<[^>]*>/g, '');
  for (const [entity, character] of NAMED_ENTITIES) text = text.replace(entity, character);
  text = text
    .replace(/&#x([0-9a-f]+);/gi, (m, hex: string) => fromCodePoint(parseInt(hex, 16), m))
    .replace(/&#(\d+);/g, (m, dec: string) => fromCodePoint(parseInt(dec, 10), m));
  // Indentation of the markup leaves lines of spaces: they are empty lines too.
  return text
    .replace(/^[^\S\n]+$/gm, '')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

/** The markup inside an element: of its `body` when it has one. */
export function elementMarkup(element: Element): string {
  const body = element.getElementsByTagName('body')[0];
  const source = body ?? element;
  const serializer = new XMLSerializer();
  let markup = '';
  for (let child = source.firstChild; child; child = child.nextSibling) {
    markup += serializer.serializeToString(child);
  }
  return markup;
}
