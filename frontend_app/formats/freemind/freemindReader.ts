import type { MapNode } from '../../workspace/document';
import { createImportedNode, finishImportedRoot } from '../importedNode';
import { assertImportDepth } from '../importLimits';
import { elementMarkup, htmlToPlainText } from '../xml/htmlText';
import { childElementsNamed, parseXmlDocument, XmlReadError } from '../xml/xmlDocument';

const ENCRYPTED_BRANCH_NOTE = '🔒 Encrypted branch (password-protected in the source app — not imported)';

function richContent(element: Element, type: string): Element | null {
  return childElementsNamed(element, 'richcontent').find((rc) => rc.getAttribute('TYPE') === type) ?? null;
}

function nodeText(element: Element): string {
  const attribute = element.getAttribute('TEXT') ?? '';
  const isHtml = /^\s*<html[\s>]/i.test(attribute);
  if (attribute && !isHtml) return attribute;
  const rich = richContent(element, 'NODE');
  const fromRich = rich ? htmlToPlainText(elementMarkup(rich)) : '';
  if (fromRich) return fromRich;
  return isHtml ? htmlToPlainText(attribute) : attribute;
}

function readNode(element: Element, depth: number): MapNode {
  assertImportDepth(depth);
  const node = createImportedNode(nodeText(element));
  const color = element.getAttribute('COLOR') || element.getAttribute('BACKGROUND_COLOR');
  if (color) node.color = color;
  node.collapsed = element.getAttribute('FOLDED') === 'true';
  const position = element.getAttribute('POSITION');
  if (position === 'left' || position === 'right') node.side = position;
  const link = element.getAttribute('LINK');
  if (link) node.urls = [{ url: link, label: '' }];
  const note = richContent(element, 'NOTE');
  if (note) node.notes = htmlToPlainText(elementMarkup(note));
  if (element.hasAttribute('ENCRYPTED_CONTENT')) {
    node.notes = node.notes ? `${node.notes}\n\n${ENCRYPTED_BRANCH_NOTE}` : ENCRYPTED_BRANCH_NOTE;
  }
  node.children = childElementsNamed(element, 'node').map((child) => readNode(child, depth + 1));
  return node;
}

/** Reads FreeMind and FreePlane `.mm` files alike. */
export function parseFreeMind(text: string, title: string): MapNode {
  let doc: Document;
  try {
    doc = parseXmlDocument(text, 'node');
  } catch (err) {
    if (err instanceof XmlReadError) throw new Error(`Invalid .mm file: ${err.message}`);
    throw err;
  }
  const map = doc.getElementsByTagName('map')[0];
  if (!map) throw new Error('No <map> element found in file');
  const rootElement = childElementsNamed(map, 'node')[0];
  if (!rootElement) {
    const dialect = /^freeplane/i.test(map.getAttribute('version') ?? '') ? 'FreePlane' : 'FreeMind';
    throw new Error(`No root node found in ${dialect} file`);
  }
  return finishImportedRoot(readNode(rootElement, 1), title);
}
